/*
 * Fills the about box and colours two of its labels. Open creates the object on the heap and shows
 * it modeless, so it outlives the call. OnInit then makes the fonts and the brush and writes the
 * texts, while OnMessage answers later cursor and paint messages using that brush. A click on the
 * contact label hands a mailto link to the shell.
 */
#include "server/win32/about_dialog.h"

#include <lmcons.h>
#include <shellapi.h>

#include "server/win32/about_dialog_res.h"

namespace kadrel {
namespace {

// Copies the font the control uses now and changes only weight and underline, so face and size
// stay as the dialog has them. The result is a new GDI font owned by the returned handle.
win32_kit::FontHandle DerivedFont(HWND control, bool bold, bool underline) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  if (bold) font.lfWeight = FW_BOLD;
  font.lfUnderline = underline ? TRUE : FALSE;
  return win32_kit::FontHandle(CreateFontIndirectW(&font));
}

}  // namespace

HWND TFormAbout::Open(HWND owner, const std::wstring& contactAddress) {
  return (new TFormAbout(contactAddress))->ShowModeless(owner);
}

TFormAbout::TFormAbout(std::wstring contactAddress) : Dialog(IDD_ABOUT), contact_(std::move(contactAddress)) {}

std::wstring TFormAbout::ComputerLine() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  // The size goes in as a count of characters with room for the terminating zero, not as bytes.
  GetComputerNameW(name, &size);
  return std::wstring(L"Компьютер: ") + name;
}

std::wstring TFormAbout::UserLine() {
  wchar_t name[UNLEN + 1] = {};
  DWORD size = UNLEN + 1;
  GetUserNameW(name, &size);
  return std::wstring(L"Пользователь: ") + name;
}

std::wstring TFormAbout::MemoryLine() {
  MEMORYSTATUSEX memory{};
  // Windows checks dwLength to know the structure's version, so it must be set before the call.
  memory.dwLength = sizeof memory;
  GlobalMemoryStatusEx(&memory);
  // Whole kilobytes, rounded down: 1073741824 bytes give 1048576.
  return L"Физическая память: " + std::to_wstring(memory.ullTotalPhys / 1024) + L" КБ";
}

void TFormAbout::OnInit() {
  boldFont_ = DerivedFont(Item(IDC_ABOUT_PRODUCT), true, false);
  // WM_SETFONT does not pass ownership to the control, so the font is kept in a member for as long
  // as the label draws with it.
  SendMessageW(Item(IDC_ABOUT_PRODUCT), WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.Get()), FALSE);
  linkFont_ = DerivedFont(Item(IDC_ABOUT_CONTACT), false, true);
  SendMessageW(Item(IDC_ABOUT_CONTACT), WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_.Get()), FALSE);
  // A system colour brush belongs to Windows and must not be deleted, which is why a plain HBRUSH
  // will do here.
  bandBrush_ = GetSysColorBrush(COLOR_BTNSHADOW);
  SetItemText(IDC_ABOUT_CONTACT, contact_);
  SetItemText(IDC_ABOUT_COMPUTER, ComputerLine());
  SetItemText(IDC_ABOUT_USER, UserLine());
  SetItemText(IDC_ABOUT_MEMORY, MemoryLine());
}

bool TFormAbout::OnCommand(int id, int notification) {
  if (id == IDOK) {
    Close(IDOK);
    return true;
  }
  if (id == IDC_ABOUT_CONTACT && notification == STN_CLICKED) {
    std::wstring mail = L"mailto:" + contact_ + L"?subject=Вентара";
    ShellExecuteW(Handle(), L"open", mail.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
  }
  return false;
}

INT_PTR TFormAbout::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  if (message == WM_SETCURSOR && reinterpret_cast<HWND>(wParam) == Item(IDC_ABOUT_CONTACT)) {
    // The cursor is set here and TRUE returned, otherwise default handling would put the arrow
    // back.
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // the hand
    handled = true;
    return TRUE;
  }
  if (message == WM_CTLCOLORSTATIC) {
    HWND control = reinterpret_cast<HWND>(lParam);
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (control == Item(IDC_ABOUT_VERSION)) {
      // The text background must match the brush returned below, or the letters would stand in
      // boxes of another colour.
      SetBkColor(dc, GetSysColor(COLOR_BTNSHADOW));
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      handled = true;
      return reinterpret_cast<INT_PTR>(bandBrush_);
    }
    if (control == Item(IDC_ABOUT_CONTACT)) {
      SetTextColor(dc, RGB(0, 0, 192));
      SetBkMode(dc, TRANSPARENT);
      handled = true;
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  return 0;
}

}  // namespace kadrel
