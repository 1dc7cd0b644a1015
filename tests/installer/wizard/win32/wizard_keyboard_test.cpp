// The wizard by keyboard: the focus on each page shown, Tab through the
// page before the buttons, Enter and the menu keys on the feature tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/shortcut_page_res.h"
#include "installer/wizard/win32/users_page_res.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "tests/installer/wizard/win32/wizard_driver.h"

namespace installer {
namespace {

using P = TWizardPage;

// What Tab visits from the focus on, once round.
std::vector<HWND> TabRound(HWND wizard) {
  std::vector<HWND> round;
  HWND start = GetFocus();
  for (HWND at = start; at;) {
    round.push_back(at);
    at = GetNextDlgTabItem(wizard, at, FALSE);
    if (at == start || round.size() > 40) break;
  }
  return round;
}

// A product with every page of choices: folder, shortcut folder, three
// users and the features.
class WizardKeyboardTest : public WizardTest {
protected:
  void SetUp() override {
    WizardTest::SetUp();
    AddHandheldProduct(3);
    in.installationDirectory = "C:\\Ventara";
    in.allowUserPathSelection = true;
    in.allowUserShortcutPathPrompt = true;
    in.shortcutFolder = "Ventara";
  }

  // Keys as the message loop hands them to the dialog manager.
  bool DialogKey(HWND target, UINT message, WPARAM key) {
    MSG pending{target, message, key, 0, 0, {}};
    return IsDialogMessageW(wizard->Handle(), &pending);
  }
};

TEST_F(WizardKeyboardTest, EachPageTakesTheFocusAndTabGoesThroughItBeforeTheButtons) {
  struct Case {
    P page;
    int first;  // the control that has the focus; 0: "Next >"
  };
  const Case cases[] = {
      {P::Welcome, 0},          {P::InstallFolder, IDC_FOLDER_CHANGE}, {P::ShortcutFolder, IDC_SHORTCUT_EDIT},
      {P::UserSelection, IDC_USERS_LIST}, {P::Features, IDC_FEATURE_TREE},  {P::Final, 0},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.page));
    if (c.page != P::Welcome) Next();
    ASSERT_EQ(Page(), c.page);
    const HWND expected = c.first ? Control(c.page, c.first) : Button(IDC_WIZARD_NEXT);
    EXPECT_EQ(GetFocus(), expected);
    const std::vector<HWND> round = TabRound(wizard->Handle());
    bool buttonsReached = false;
    for (HWND control : round) {
      const bool button = GetParent(control) == wizard->Handle();
      EXPECT_TRUE(IsWindowVisible(control)) << "Tab never reaches a hidden control";
      if (button) {
        buttonsReached = true;
      } else {
        EXPECT_FALSE(buttonsReached) << "the page's controls come before the buttons";
        EXPECT_EQ(GetParent(control), wizard->PanelOf(c.page));
      }
    }
    EXPECT_TRUE(buttonsReached);
  }
  // Back to the welcome page from the folder page: "< Back" is disabled
  // there, and the focus is on "Next >" again.
  Open();
  Next();
  ASSERT_EQ(Page(), P::InstallFolder);
  SendMessageW(wizard->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Button(IDC_WIZARD_BACK)), TRUE);
  EXPECT_TRUE(DialogKey(Button(IDC_WIZARD_BACK), WM_KEYDOWN, VK_SPACE));
  EXPECT_TRUE(DialogKey(Button(IDC_WIZARD_BACK), WM_KEYUP, VK_SPACE));
  ASSERT_EQ(Page(), P::Welcome);
  EXPECT_EQ(GetFocus(), Button(IDC_WIZARD_NEXT));
}

TEST_F(WizardKeyboardTest, TheCurrentUserListIsShownButCannotBeChanged) {
  Open();
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(Page(), P::Features);
  const HWND users = Control(P::Features, IDC_FEATURE_USERS);
  EXPECT_TRUE(IsWindowVisible(users));
  EXPECT_FALSE(IsWindowEnabled(users));
  EXPECT_EQ(ComboSelection(), 0);
}

TEST_F(WizardKeyboardTest, EnterInTheTreeDoesNotStartTheRunButTheMenuKeysOpenTheNodesMenu) {
  Open();
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(Page(), P::Features);
  SelectNode({0, std::nullopt});  // "Program", one handheld file
  SetFocus(Tree());
  DialogKey(Tree(), WM_KEYDOWN, VK_RETURN);
  DialogKey(Tree(), WM_KEYUP, VK_RETURN);
  EXPECT_EQ(Page(), P::Features);
  EXPECT_EQ(recorded.runs, 0);

  const std::vector<MenuLine> fileMenu = {{L"Install", false}, {L"-", false}, {L"Install To Palm", true},
                                          {L"-", false},       {L"Do Not Install", true}};
  struct Case {
    const char* what;
    bool shift;
    WPARAM key;
    UINT down, up;
  };
  const Case cases[] = {
      {"the Menu key", false, VK_APPS, WM_KEYDOWN, WM_KEYUP},
      {"Shift+F10", true, VK_F10, WM_SYSKEYDOWN, WM_SYSKEYUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    keys[VK_SHIFT] = c.shift ? 0x80 : 0;
    SetKeyboardState(keys);
    const std::vector<MenuLine> lines = MenuOpenedBy([&] {
      PostMessageW(Tree(), c.down, c.key, 0);
      PostMessageW(Tree(), c.up, c.key, static_cast<LPARAM>(0xC0000000u));
    });
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
    EXPECT_EQ(lines, fileMenu);
    EXPECT_EQ(Page(), P::Features);
  }

  // Enter on "Next >" still goes on.
  SetFocus(Button(IDC_WIZARD_NEXT));
  DialogKey(Button(IDC_WIZARD_NEXT), WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(recorded.runs, 1);
}

}  // namespace
}  // namespace installer
