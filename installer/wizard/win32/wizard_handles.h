#pragma once
// Owners for the GDI and USER handles the wizard makes, so that each is
// released exactly once, whatever path the window takes to close.
#include <windows.h>

#include <commctrl.h>

#include "platform/owned_handle.h"

namespace installer {

using FontOwner = platform::OwnedHandle<HFONT, DeleteObject>;
using BitmapOwner = platform::OwnedHandle<HBITMAP, DeleteObject>;
using MenuOwner = platform::OwnedHandle<HMENU, DestroyMenu>;
using ImageListOwner = platform::OwnedHandle<HIMAGELIST, ImageList_Destroy>;

// A bold variant of the window's font, `scale` times its height.
inline FontOwner BoldFontOf(HWND window, int scaleNumerator = 1, int scaleDenominator = 1) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW face{};
  GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
  face.lfWeight = FW_BOLD;
  face.lfHeight = MulDiv(face.lfHeight, scaleNumerator, scaleDenominator);
  return FontOwner(CreateFontIndirectW(&face));
}

}  // namespace installer
