#include "installer/wizard/win32/folder_page.h"

#include <shlobj.h>

#include "installer/corvane_types.h"
#include "installer/folder_walk.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/wizard_text.h"
#include "installer/wizard/wizard_navigation.h"

namespace installer {

const wchar_t FolderPage::kBrowseTitle[] = L"Select the Directory for your installation project";

FolderPage::FolderPage(const TPalmInstaller& in) : Dialog(IDD_FOLDER_PAGE), in_(in) {}

void FolderPage::Prepare() {
  SetItemText(IDC_FOLDER_INSTALL_TO, L"Install " + Wide(in_.productName) + L" to:");
  SetItemText(IDC_FOLDER_LABEL, Wide(in_.installationDirectory));
}

std::string FolderPage::ChosenFolder() const { return Ansi(ItemText(IDC_FOLDER_LABEL)); }

bool FolderPage::OnCommand(int id, int notification) {
  switch (id) {
    case IDC_FOLDER_CHANGE:
      ShowItem(IDC_FOLDER_EDIT, true);
      ShowItem(IDC_FOLDER_BROWSE, true);
      SetItemText(IDC_FOLDER_EDIT, Wide(in_.installationDirectory));
      return true;
    case IDC_FOLDER_EDIT:
      if (notification != EN_CHANGE) return false;
      SetItemText(IDC_FOLDER_LABEL, ItemText(IDC_FOLDER_EDIT));
      return true;
    case IDC_FOLDER_BROWSE:
      Browse();
      return true;
  }
  return false;
}

namespace {

int CALLBACK BrowseStarted(HWND browser, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

}  // namespace

void FolderPage::Browse() {
  std::wstring start = Wide(NearestExistingFolder(in_.installationDirectory));
  BROWSEINFOW info{};
  info.hwndOwner = Handle();
  info.lpszTitle = kBrowseTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowseStarted;
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return;
  wchar_t path[MAX_PATH] = L"";
  bool named = SHGetPathFromIDListW(chosen, path);
  CoTaskMemFree(chosen);
  if (!named) return;
  std::wstring folder = path;
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  SetItemText(IDC_FOLDER_EDIT, folder + L"\\" + Wide(in_.productName));
}

bool PathDriveExists(const std::string& path) {
  std::string drive = PathDrive(path);
  if (drive.empty()) return false;
  DWORD attributes = GetFileAttributesW((Wide(drive) + L"\\").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace installer
