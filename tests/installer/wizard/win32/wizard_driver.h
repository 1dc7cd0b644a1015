#pragma once
// Drives the installation wizard's real window in the test's own thread:
// the window is opened modeless, so a click is handled before the call that
// sends it returns. The user interface answers the wizard's boxes from a
// script and keeps what they said; the progress page's run is one that
// records what reached it, unless a test gives the real one.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/wizard/feature_tree.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "installer/wizard/wizard_navigation.h"
#include "palm/desktop/desktop_state.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace installer {

// What the progress page handed to the run.
struct RecordedRun {
  int runs = 0;
  bool windowVisible = false;
  std::vector<TInstallerUser> users;
  std::string installationDirectory;
  std::string shortcutFolder;
};

// One line of a popup menu: its caption ("-" for a separator) and whether
// it can be chosen.
struct MenuLine {
  std::wstring text;
  bool enabled;
  bool operator==(const MenuLine& other) const { return text == other.text && enabled == other.enabled; }
};

// While it lives, answers the first folder browser this thread opens as
// soon as the browser's own start-up is over (the wizard chose its start
// folder there): OK when it shows `startFolder` selected, else Cancel. The
// answer is posted from this thread's own handling of the browser, so
// nothing waits and nothing polls.
class FolderBrowserAnswer {
public:
  explicit FolderBrowserAnswer(std::wstring startFolder);
  ~FolderBrowserAnswer();
  FolderBrowserAnswer(const FolderBrowserAnswer&) = delete;
  FolderBrowserAnswer& operator=(const FolderBrowserAnswer&) = delete;

  bool Opened() const { return opened_; }
  bool ShowedTheStart() const { return showedStart_; }
  const std::wstring& Shown() const { return shown_; }  // the selected folder's name

private:
  static LRESULT CALLBACK Handled(int code, WPARAM wParam, LPARAM lParam);

  std::wstring startFolder_;
  HHOOK hook_ = nullptr;
  bool opened_ = false, showedStart_ = false;
  std::wstring shown_;
};

class WizardTest : public testing::Test {
protected:
  // The test's thread is set up as Corvane.exe's is: COM in a single-threaded
  // apartment, which the shell's folder browser needs.
  void SetUp() override;
  void TearDown() override;

  // A Palm Desktop stand-in of the test's own with these users, and the
  // installer's libraries started on it as the program starts them.
  void UsePalmDesktop(std::vector<palm_desktop::User> users);
  // The position of a card among the user's cards as the menus number them.
  int CardPosition(std::int32_t userIndex, const std::string& name) const;

  void Open(TWizardStart start = TWizardStart::Welcome);
  bool IsOpen() const { return wizard && wizard->Handle() && IsWindow(wizard->Handle()); }
  TWizardPage Page() const { return wizard->CurrentPage(); }

  HWND Button(int id) const { return GetDlgItem(wizard->Handle(), id); }
  void Click(int id) { SendMessageW(Button(id), BM_CLICK, 0, 0); }
  void Next() { Click(IDC_WIZARD_NEXT); }
  void Back() { Click(IDC_WIZARD_BACK); }
  void Cancel() { Click(IDCANCEL); }
  bool Enabled(int id) const { return IsWindowEnabled(Button(id)); }
  bool Visible(int id) const { return (GetWindowLongW(Button(id), GWL_STYLE) & WS_VISIBLE) != 0; }
  std::wstring ButtonText(int id) const;

  HWND Control(TWizardPage page, int id) const { return GetDlgItem(wizard->PanelOf(page), id); }
  std::wstring PanelText(TWizardPage page, int id) const;
  void SetPanelText(TWizardPage page, int id, const std::wstring& text);
  bool Visible(TWizardPage page, int id) const {
    return (GetWindowLongW(Control(page, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  bool Checked(TWizardPage page, int id) const {
    return SendMessageW(Control(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  void ClickIn(TWizardPage page, int id) { SendMessageW(Control(page, id), BM_CLICK, 0, 0); }

  // The users page.
  std::vector<bool> UserTicks() const;
  void TickUser(int index, bool ticked);

  // The feature page.
  HWND Tree() const;
  std::vector<std::wstring> ComboItems() const;
  int ComboSelection() const;
  void SelectNode(const TNodePath& path);
  int NodeImage(const TNodePath& path) const;
  std::wstring NodeText(const TNodePath& path) const;
  // A menu command as the feature page's menus send it.
  void Command(int id);

  // Clicks the mouse on a node of the feature tree, `onImage` on its image,
  // else on its text, and gives the lines of the menu that opened (none
  // when no menu opened); the menu is closed again without a choice.
  std::vector<MenuLine> ClickNode(const TNodePath& path, bool onImage, bool rightButton = false);
  // The lines of the menu that the messages `post` posts open (none when
  // none opened), the menu closed again without a choice.
  std::vector<MenuLine> MenuOpenedBy(const std::function<void()>& post);

  // Answers the next folder browser this thread opens (see
  // FolderBrowserAnswer); AwaitBrowser is true when it opened and showed
  // `startFolder`, a failure naming what it showed otherwise.
  FolderBrowserAnswer AnswerFolderBrowser(const std::wstring& startFolder) { return FolderBrowserAnswer(startFolder); }
  bool AwaitBrowser(const FolderBrowserAnswer& answer);

  // A product with one handheld file in group 1 "Program" (5 bytes) and two
  // in group 2 "Databases", for `users` HotSync users Ivan, Olga, Petr, ...
  void AddHandheldProduct(int users);

  static std::wstring Lower(std::wstring text);

  testing_support::TempDir dir;
  TPalmInstaller in;
  install_testing::RecordingUi ui;
  RecordedRun recorded;
  std::function<void(TProgressView&)> duringRun;  // what the person does while the run goes on
  std::optional<std::string> runFailure;          // the run raises this
  TfrmInstallationWizard::TRunner run;            // the real run, when set
  std::unique_ptr<TfrmInstallationWizard> wizard;
  bool desktopMade = false;
};

}  // namespace installer
