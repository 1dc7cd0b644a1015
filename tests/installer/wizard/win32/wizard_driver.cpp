#include "tests/installer/wizard/win32/wizard_driver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <future>
#include <thread>

#include <shlobj.h>

#include "installer/card_queries.h"
#include "installer/installation_error.h"
#include "installer/steps/win32/palm_libraries.h"
#include "installer/wizard/win32/feature_page.h"
#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/folder_page.h"
#include "installer/wizard/win32/users_page_res.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/win32/open_popup_menu.h"
#include "win32_kit/dialog.h"

namespace installer {

void WizardTest::UsePalmDesktop(std::vector<palm_desktop::User> users) {
  static int count = 0;
  platform::SetEnvironment(palm_desktop::kStateKeyVariable, std::string(palm_desktop::kDefaultStateKey) + "\\wizard-" +
                                                                std::to_string(platform::CurrentProcessId()) + "-" +
                                                                std::to_string(++count));
  palm_desktop::SetupOptions options;
  options.hotSyncFolder = dir.File("HotSync");
  options.buildFolder = palm_desktop::ProgramFolder();
  options.users = std::move(users);
  palm_desktop::SetUp(options);
  desktopMade = true;
  ASSERT_TRUE(InitLibraries(in, ui)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  ASSERT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
}

int WizardTest::CardPosition(std::int32_t userIndex, const std::string& name) const {
  std::vector<TCardSlot> cards = ListCards(in, userIndex);
  for (std::size_t i = 0; i < cards.size(); ++i)
    if (cards[i].name == name) return static_cast<int>(i);
  ADD_FAILURE() << "no card " << name;
  return -1;
}

void WizardTest::SetUp() { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }

void WizardTest::TearDown() {
  wizard.reset();
  // The wizard asks only what the test answers, and never restarts.
  EXPECT_TRUE(ui.unexpectedQuestions.empty()) << "unexpected question: " << ui.unexpectedQuestions.front();
  EXPECT_EQ(ui.restarts, 0) << "the wizard asked for a restart";
  if (desktopMade) {
    // The libraries go before their folder does.
    in.palm = TPalmDesktopFunctions{};
    in.userDataLibrary.reset();
    in.instAideLibrary.reset();
    in.condMgrLibrary.reset();
    in.hsApiLibrary.reset();
    palm_desktop::RemoveDesktop();
    platform::UnsetEnvironment(palm_desktop::kStateKeyVariable);
  }
  CoUninitialize();
}

void WizardTest::Open(TWizardStart start) {
  TfrmInstallationWizard::TRunner runner = run;
  if (!runner)
    runner = [this](TPalmInstaller& model, TProgressView& progress) {
      ++recorded.runs;
      recorded.windowVisible = IsWindowVisible(wizard->Handle());
      recorded.users = model.installerUsers;
      recorded.installationDirectory = model.installationDirectory;
      recorded.shortcutFolder = model.shortcutFolder;
      progress.SetProgressRange(static_cast<int>(model.installationFiles.size()));
      if (duringRun) duringRun(progress);
      if (runFailure) throw EInstallationError(*runFailure);
      return progress.CancelRequested() ? TRunOutcome::Cancelled : TRunOutcome::Completed;
    };
  wizard.reset();
  wizard = std::make_unique<TfrmInstallationWizard>(&in, ui, start, runner);
  HWND window = wizard->OpenModeless(nullptr);
  ASSERT_TRUE(window);
  ShowWindow(window, SW_SHOW);
}

std::wstring WizardTest::ButtonText(int id) const { return win32_kit::WindowText(Button(id)); }

std::wstring WizardTest::PanelText(TWizardPage page, int id) const {
  std::wstring text = win32_kit::WindowText(Control(page, id));
  // The viewer ends its text with the paragraph mark it keeps.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return text;
}

void WizardTest::SetPanelText(TWizardPage page, int id, const std::wstring& text) {
  SetWindowTextW(Control(page, id), text.c_str());
}

std::vector<bool> WizardTest::UserTicks() const {
  HWND list = Control(TWizardPage::UserSelection, IDC_USERS_LIST);
  std::vector<bool> ticks;
  for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i) ticks.push_back(ListView_GetCheckState(list, i) != 0);
  return ticks;
}

void WizardTest::TickUser(int index, bool ticked) {
  ListView_SetCheckState(Control(TWizardPage::UserSelection, IDC_USERS_LIST), index, ticked);
}

HWND WizardTest::Tree() const { return Control(TWizardPage::Features, IDC_FEATURE_TREE); }

std::vector<std::wstring> WizardTest::ComboItems() const {
  HWND combo = Control(TWizardPage::Features, IDC_FEATURE_USERS);
  std::vector<std::wstring> items;
  for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    items.push_back(text);
  }
  return items;
}

int WizardTest::ComboSelection() const {
  return static_cast<int>(SendMessageW(Control(TWizardPage::Features, IDC_FEATURE_USERS), CB_GETCURSEL, 0, 0));
}

void WizardTest::SelectNode(const TNodePath& path) {
  HTREEITEM item = wizard->Features()->ItemOf(path);
  ASSERT_TRUE(item);
  TreeView_SelectItem(Tree(), item);
}

int WizardTest::NodeImage(const TNodePath& path) const {
  TVITEMW item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = wizard->Features()->ItemOf(path);
  if (!item.hItem || !SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  EXPECT_EQ(item.iSelectedImage, item.iImage);
  return item.iImage;
}

std::wstring WizardTest::NodeText(const TNodePath& path) const {
  wchar_t text[260] = L"";
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = wizard->Features()->ItemOf(path);
  item.pszText = text;
  item.cchTextMax = 260;
  SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}

void WizardTest::Command(int id) {
  SendMessageW(wizard->PanelOf(TWizardPage::Features), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

namespace {


std::vector<MenuLine> ReadMenu(HMENU menu) {
  std::vector<MenuLine> lines;
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    wchar_t text[128] = L"";
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    item.dwTypeData = text;
    item.cch = 128;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
    if (item.fType & MFT_SEPARATOR)
      lines.push_back({L"-", false});
    else
      lines.push_back({text, (item.fState & MFS_DISABLED) == 0});
  }
  return lines;
}

}  // namespace

std::vector<MenuLine> WizardTest::ClickNode(const TNodePath& path, bool onImage, bool rightButton) {
  HWND tree = Tree();
  HTREEITEM item = wizard->Features()->ItemOf(path);
  if (!item) {
    ADD_FAILURE() << "no such node";
    return {};
  }
  TreeView_EnsureVisible(tree, item);
  RECT text{};
  TreeView_GetItemRect(tree, item, &text, TRUE);
  LPARAM at = MAKELPARAM(onImage ? text.left - 8 : text.left + 4, (text.top + text.bottom) / 2);
  return MenuOpenedBy([&] {
    PostMessageW(tree, rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, rightButton ? MK_RBUTTON : MK_LBUTTON, at);
    PostMessageW(tree, rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
  });
}

std::vector<MenuLine> WizardTest::MenuOpenedBy(const std::function<void()>& post) {
  // Another thread reads the menu while this one is held in it, then closes it.
  std::atomic<bool> stop{false};
  auto menu = std::async(std::launch::async, [&stop] {
    while (!stop) {
      if (HWND window = testing_support::OpenPopupMenu()) {
        auto lines = ReadMenu(reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)));
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        return lines;
      }
      std::this_thread::yield();
    }
    return std::vector<MenuLine>{};
  });
  post();
  // Until what was posted is handled (a menu it opens returns first).
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  stop = true;
  return menu.get();
}

namespace {

BOOL CALLBACK HasTitle(HWND child, LPARAM title) {
  if (win32_kit::WindowText(child) == reinterpret_cast<const wchar_t*>(title)) {
    SetLastError(0);
    return FALSE;
  }
  return TRUE;
}

bool IsFolderBrowser(HWND window) {
  wchar_t kind[32] = L"";
  GetClassNameW(window, kind, 32);
  return std::wstring(kind) == L"#32770" &&
         !EnumChildWindows(window, HasTitle, reinterpret_cast<LPARAM>(FolderPage::kBrowseTitle));
}

// The text of the folder the browser's tree has selected.
std::wstring BrowserSelection(HWND browser) {
  HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
  if (!tree) return {};
  wchar_t text[MAX_PATH] = L"";
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = TreeView_GetSelection(tree);
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
  return text;
}

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

thread_local FolderBrowserAnswer* answering = nullptr;

}  // namespace

FolderBrowserAnswer::FolderBrowserAnswer(std::wstring startFolder) : startFolder_(std::move(startFolder)) {
  answering = this;
  hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, Handled, nullptr, GetCurrentThreadId());
  EXPECT_NE(hook_, nullptr) << "cannot watch this thread's windows: " << GetLastError();
}

FolderBrowserAnswer::~FolderBrowserAnswer() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (answering == this) answering = nullptr;
}

// Called after each message this thread's windows handled. The browser's
// WM_INITDIALOG ends with the wizard's own BFFM_INITIALIZED answer, which
// chooses the start folder: what is selected then is what the person sees.
LRESULT CALLBACK FolderBrowserAnswer::Handled(int code, WPARAM wParam, LPARAM lParam) {
  const auto* handled = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  FolderBrowserAnswer* answer = answering;
  if (code == HC_ACTION && answer && !answer->opened_ && handled->message == WM_INITDIALOG &&
      IsFolderBrowser(handled->hwnd)) {
    answer->opened_ = true;
    answer->shown_ = BrowserSelection(handled->hwnd);
    const std::wstring& start = answer->startFolder_;
    answer->showedStart_ = LowerCase(answer->shown_) == LowerCase(start.substr(start.find_last_of(L'\\') + 1));
    const int button = answer->showedStart_ ? IDOK : IDCANCEL;
    PostMessageW(handled->hwnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(handled->hwnd, button)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool WizardTest::AwaitBrowser(const FolderBrowserAnswer& answer) {
  // The browser is modal: the click that opened it returned once it closed.
  if (!answer.Opened()) {
    ADD_FAILURE() << "no folder browser opened";
    return false;
  }
  if (!answer.ShowedTheStart()) {
    ADD_FAILURE() << "the folder browser showed \"" << answer.Shown() << "\", not the start folder";
    return false;
  }
  return true;
}

void WizardTest::AddHandheldProduct(int users) {
  in.productName = "Ventara";
  TFileGroup program;
  program.id = 1;
  program.description = "Program";
  TFileGroup databases;
  databases.id = 2;
  databases.description = "Databases";
  in.fileGroups = {program, databases};
  struct File {
    const char* name;
    std::int16_t group;
  };
  for (File f : {File{"ventara.prc", 1}, File{"prices.pdb", 2}, File{"clients.pdb", 2}}) {
    TPalmInstallerFile& file = in.installationFiles.emplace_back();
    file.fileName = f.name;
    file.fileDescription = f.name;
    file.sourcePath = dir.File(f.name);
    file.destination = "$PALM_DEVICE";
    file.fileGroup = f.group;
    file.ungrouped = false;
    file.cardInstallable = true;
    testing_support::WriteBytes(file.sourcePath, "12345");
  }
  const char* names[] = {"Ivan", "Olga", "Petr", "Anna"};
  for (int i = 0; i < users && i < 4; ++i) in.hotSyncUsers.push_back(THotSyncUser{i, names[i]});
}

std::wstring WizardTest::Lower(std::wstring text) { return LowerCase(std::move(text)); }

}  // namespace installer
