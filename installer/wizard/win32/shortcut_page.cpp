#include "installer/wizard/win32/shortcut_page.h"

#include "installer/corvane_types.h"
#include "installer/wizard/win32/shortcut_page_res.h"
#include "installer/wizard/win32/wizard_text.h"

namespace installer {

namespace {

// The last name of a path, trailing backslashes ignored.
std::wstring LastName(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ParentOf(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

ShortcutPage::ShortcutPage(const TPalmInstaller& in) : Dialog(IDD_SHORTCUT_PAGE), in_(in) {}

std::vector<std::wstring> SubfolderNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  HANDLE search = FindFirstFileW((base + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

void ShortcutPage::Prepare(const std::string& programsFolder) {
  std::wstring programs = Wide(programsFolder);
  SetItemText(IDC_SHORTCUT_LABEL,
              L"Create Shortcuts in " + LastName(ParentOf(programs)) + L"\\" + LastName(programs) + L"\\:");
  HWND list = Item(IDC_SHORTCUT_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& name : SubfolderNames(programs))
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
  SetItemText(IDC_SHORTCUT_EDIT, Wide(in_.shortcutFolder));
}

std::string ShortcutPage::ChosenFolder() const { return Ansi(ItemText(IDC_SHORTCUT_EDIT)); }

bool ShortcutPage::OnCommand(int id, int notification) {
  if (id != IDC_SHORTCUT_LIST || notification != LBN_SELCHANGE) return false;
  HWND list = Item(IDC_SHORTCUT_LIST);
  LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return true;
  std::wstring name(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0)) + 1, L'\0');
  name.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name.data()))));
  SetItemText(IDC_SHORTCUT_EDIT, name + L"\\" + Wide(in_.shortcutFolder));
  return true;
}

}  // namespace installer
