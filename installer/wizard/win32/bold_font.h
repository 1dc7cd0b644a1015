#pragma once
// The wizard's headings: a bold variant of a window's font.
#include <windows.h>

#include "win32_kit/handles.h"

namespace installer {

// A bold variant of the window's font, `scale` times its height.
inline win32_kit::FontHandle BoldFontOf(HWND window, int scaleNumerator = 1, int scaleDenominator = 1) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW face{};
  GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
  face.lfWeight = FW_BOLD;
  face.lfHeight = MulDiv(face.lfHeight, scaleNumerator, scaleDenominator);
  return win32_kit::FontHandle(CreateFontIndirectW(&face));
}

}  // namespace installer
