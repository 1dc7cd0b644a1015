// The wizard's two folder pages: the installation folder with its edit box
// and folder browser, and the shortcut folder with its list and its check.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/system/win32/system_folders.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/shortcut_page_res.h"
#include "installer/wizard/win32/wizard_text.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "installer/wizard/wizard_navigation.h"
#include "tests/installer/wizard/win32/wizard_driver.h"

namespace installer {
namespace {

using P = TWizardPage;

TEST_F(WizardTest, FolderOnADriveThatDoesNotExistIsRefused) {
  in.productName = "Ventara";
  in.installationDirectory = "C:\\Program Files\\Ventara";
  in.allowUserPathSelection = true;
  in.allowUserShortcutPathPrompt = true;
  Open();
  Next();
  ASSERT_EQ(Page(), P::InstallFolder);
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_INSTALL_TO), L"Install Ventara to:");
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_LABEL), L"C:\\Program Files\\Ventara");
  EXPECT_FALSE(Visible(P::InstallFolder, IDC_FOLDER_EDIT));

  ClickIn(P::InstallFolder, IDC_FOLDER_CHANGE);
  EXPECT_TRUE(Visible(P::InstallFolder, IDC_FOLDER_EDIT));
  EXPECT_TRUE(Visible(P::InstallFolder, IDC_FOLDER_BROWSE));
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_EDIT), L"C:\\Program Files\\Ventara");
  // The label follows the edit box as it is typed.
  SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, L"Q:\\Nowhere\\Ventara");
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_LABEL), L"Q:\\Nowhere\\Ventara");
  Next();
  EXPECT_EQ(Page(), P::InstallFolder);
  EXPECT_TRUE(ui.boxes.empty());  // refused without a message

  SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, L"C:\\Программы\\Ventara");
  Next();
  EXPECT_EQ(Page(), P::ShortcutFolder);
  EXPECT_EQ(Wide(in.installationDirectory), L"C:\\Программы\\Ventara");
}

TEST_F(WizardTest, FolderWithACharacterWindowsRefusesIsRefusedWithABox) {
  in.productName = "Ventara";
  in.installationDirectory = "C:\\Program Files\\Ventara";
  in.allowUserPathSelection = true;
  Open();
  Next();
  ASSERT_EQ(Page(), P::InstallFolder);
  ClickIn(P::InstallFolder, IDC_FOLDER_CHANGE);
  for (const wchar_t* folder : {L"C:\\Bad|Name", L"C:\\Ventara?", L"C:\\a:b", L"C:\\<Ventara>"}) {
    SCOPED_TRACE(Ansi(folder));
    ui.boxes.clear();
    SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, folder);
    Next();
    EXPECT_EQ(Page(), P::InstallFolder);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Your Installation Path cannot contain invalid characters (/ : * ? < > | \").");
    EXPECT_EQ(ui.boxes[0].caption, "Installation Path not valid");
    EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Error);
  }
  ui.boxes.clear();
  SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, L"C:\\Good Name");
  Next();
  EXPECT_EQ(recorded.runs, 1);
  EXPECT_EQ(recorded.installationDirectory, "C:\\Good Name");
  EXPECT_EQ(Page(), P::Final);
  EXPECT_TRUE(ui.boxes.empty());
}

// The folder browser starts at the nearest folder that exists and gives the
// chosen folder with the product's name.
TEST_F(WizardTest, FolderBrowserStartsAtTheNearestExistingFolder) {
  // A folder of the test's own at the root of the system drive. Wine's
  // browser finds the start folder by comparing each folder on the way
  // with the one its tree lists, time of last change included; the shared
  // temporary folder changes all the time while tests run side by side,
  // and the browser then shows no folder at all.
  char windows[MAX_PATH] = "";
  ASSERT_GE(GetWindowsDirectoryA(windows, MAX_PATH), 3u);
  const testing_support::TempDir own(std::string(windows, 3));
  in.productName = "Ventara";
  in.installationDirectory = own.File("not\\yet");
  in.allowUserPathSelection = true;
  Open();
  Next();
  ClickIn(P::InstallFolder, IDC_FOLDER_CHANGE);
  std::wstring start = Wide(own.Path());
  auto browser = AnswerFolderBrowser(start);
  ClickIn(P::InstallFolder, IDC_FOLDER_BROWSE);
  EXPECT_TRUE(AwaitBrowser(browser));
  std::wstring chosen = PanelText(P::InstallFolder, IDC_FOLDER_EDIT);
  EXPECT_EQ(Lower(chosen), Lower(start + L"\\Ventara")) << chosen;
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_LABEL), chosen);
}

TEST_F(WizardTest, InvalidShortcutFolderIsRefusedWithABox) {
  in.productName = "Ventara";
  in.allowUserShortcutPathPrompt = true;
  in.shortcutFolder = "Ventara";
  Open();
  Next();
  ASSERT_EQ(Page(), P::ShortcutFolder);
  EXPECT_EQ(PanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT), L"Ventara");
  std::wstring label = PanelText(P::ShortcutFolder, IDC_SHORTCUT_LABEL);
  EXPECT_EQ(label.rfind(L"Create Shortcuts in "), 0u) << label;
  EXPECT_EQ(label.substr(label.size() - 11), L"\\Programs\\:") << label;

  for (const wchar_t* bad : {L"Tools*", L"C:Tools"}) {
    SetPanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT, bad);
    Next();
    EXPECT_EQ(Page(), P::ShortcutFolder);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Your Shorcut Path cannot contain invalid characters (/ : * ? < > | \").");
    EXPECT_EQ(ui.boxes[0].caption, "Shortcut Path not valid");
    EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Error);
    ui.boxes.clear();
  }
  EXPECT_EQ(in.shortcutFolder, "Ventara");
  SetPanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT, L"Sales\\Ventara");
  Next();
  EXPECT_EQ(recorded.shortcutFolder, "Sales\\Ventara");
}

// The list shows the Start menu's program folders; a click on one puts it
// in front of the product's folder.
TEST_F(WizardTest, ShortcutFolderListOffersTheProgramsFolders) {
  std::string programs = GetProgramsMenuFolder();
  std::string mine = "Wizard test " + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA((programs + "\\" + mine).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  in.allowUserShortcutPathPrompt = true;
  in.shortcutFolder = "Ventara";
  Open();
  Next();
  ASSERT_EQ(Page(), P::ShortcutFolder);
  HWND list = Control(P::ShortcutFolder, IDC_SHORTCUT_LIST);
  LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(Wide(mine).c_str()));
  RemoveDirectoryA((programs + "\\" + mine).c_str());
  ASSERT_NE(index, LB_ERR);
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(PanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT), Wide(mine) + L"\\Ventara");
  Next();
  EXPECT_EQ(recorded.shortcutFolder, mine + "\\Ventara");
}

}  // namespace
}  // namespace installer
