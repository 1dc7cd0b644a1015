#include "installer/wizard/win32/roomy_label.h"

#include <commctrl.h>

#include <string>

#include "win32_kit/dialog.h"

namespace installer {

namespace {

// The room a label keeps free at its right edge.
int LabelRoom(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return metrics.tmAveCharWidth;
}

// Wraps the label's text short of its right edge, by LabelRoom, and draws
// it there on white.
LRESULT CALLBACK RoomyLabelPaint(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message != WM_PAINT) return DefSubclassProc(label, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(label, &paint);
  RECT area;
  GetClientRect(label, &area);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  area.right -= LabelRoom(dc);
  const std::wstring text = win32_kit::WindowText(label);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, font);
  EndPaint(label, &paint);
  return 0;
}

}  // namespace

void MakeRoomyLabel(HWND label) { SetWindowSubclass(label, RoomyLabelPaint, 1, 0); }

int RoomyHeight(HWND label, HFONT font, int width) {
  const std::wstring text = win32_kit::WindowText(label);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, font);
  RECT needed{0, 0, width - LabelRoom(dc), 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return needed.bottom;
}


}  // namespace installer
