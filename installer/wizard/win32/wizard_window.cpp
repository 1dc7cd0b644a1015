/*
 * Builds the wizard's frame and panels, shows one page at a time and performs the installation run
 * from its progress page. A click on Next goes through CheckPage, which stores the page's choices
 * in the model, then Navigate, Go and ShowPage; Back takes the same route without the check.
 * Showing the progress page calls the runner on this same thread, so ShowPage returns only after
 * the run has ended, and possibly after the next page was shown or the window told to close.
 * During the run `running_` holds back Next and Back and turns Cancel into a request, which the
 * run reads through the progress view. Finish is the one way to close, and its first call settles
 * the outcome.
 */
#include "installer/wizard/win32/wizard_window.h"

#include <algorithm>
#include <utility>

#include "installer/choice_queries.h"
#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/path_text.h"
#include "installer/system/win32/system_folders.h"
#include "installer/user_choice.h"
#include "installer/wizard/win32/feature_page.h"
#include "installer/wizard/win32/folder_page.h"
#include "installer/wizard/win32/message_page.h"
#include "installer/wizard/win32/roomy_label.h"
#include "installer/wizard/win32/shortcut_page.h"
#include "installer/wizard/win32/users_page.h"
#include "installer/wizard/win32/wizard_text.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "installer/wizard/wizard_pages.h"

namespace installer {

namespace {

// The frame in client pixels.
constexpr int kClientWidth = 493;
constexpr int kClientHeight = 351;
constexpr int kBodyBottom = 311;  // above the line over the buttons
constexpr int kHeaderHeight = 58;
constexpr RECT kWholeBody{0, 0, kClientWidth, kBodyBottom};
constexpr RECT kHeaderArea{0, 0, kClientWidth, kHeaderHeight};
// The content starts two pixels below the header band to leave room for the line there: it spans y
// 60 to 311, 251 pixels.
constexpr RECT kContentArea{0, kHeaderHeight + 2, kClientWidth, kBodyBottom};

// The framework's own error box is captioned with the program's title.
constexpr char kErrorCaption[] = "Corvane";

// The caption of the button that starts the installation run.
constexpr wchar_t kInstallCaption[] = L"Install";

// A button the person can press: enabled and not hidden (asked of its own
// style, so that a wizard hidden for the run still knows).
bool Usable(HWND button) { return IsWindowEnabled(button) && (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE); }

}  // namespace

const wchar_t TfrmInstallationWizard::kCaption[] = L"Quillon Corvane Wizard";

// The static's initialiser runs on the first call only. The library is not freed again, because
// its window classes must stay registered for as long as a dialog may hold a rich-text control; a
// template naming an unregistered class fails to open.
void LoadWizardControls() {
  static const bool loaded = [] {
    INITCOMMONCONTROLSEX controls{
        sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return LoadLibraryW(L"riched20.dll") != nullptr;
  }();
  (void)loaded;
}

// The brush returned paints the background of the panel and of its labels. Labels also need their
// text background set, or the letters would stand on boxes of the default colour. A stock brush is
// owned by the system, so nobody has to delete it.
INT_PTR WizardPanel::OnMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
  if (!white_ || (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC)) return 0;
  handled = true;
  if (message == WM_CTLCOLORSTATIC) SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
  return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

TfrmInstallationWizard::TfrmInstallationWizard(TPalmInstaller* in, TInstallerUi& ui, TWizardStart start, TRunner run)
    : Dialog(IDD_WIZARD), in_(in), ui_(ui), start_(start), run_(std::move(run)) {
  LoadWizardControls();
}

// The fonts and the image list are members and are released after this body, so they outlast the
// panels that draw with them.
TfrmInstallationWizard::~TfrmInstallationWizard() {
  // The panels go before the frame that holds them.
  message_.reset();
  folder_.reset();
  features_.reset();
  users_.reset();
  shortcut_.reset();
  welcome_.reset();
  header_.reset();
  progress_.reset();
}

// Works back from the client size to the outer size, since SetWindowPos takes the latter. With
// borders of 3 pixels and a caption of 25, the rectangle 0, 0, 493, 351 becomes -3, -28, 496, 354,
// which gives a window of 499 by 382, centred on the primary screen.
void TfrmInstallationWizard::Layout() {
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)));
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(Handle(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  MoveWindow(Item(IDC_WIZARD_LINE), 0, kBodyBottom, kClientWidth, 2, FALSE);
  MoveWindow(Item(IDC_HEADER_LINE), 0, kHeaderHeight, kClientWidth, 2, FALSE);
  // Back and Next touch (238 + 75 = 313), while Cancel stands 16 pixels to the right of Next and
  // ends 14 before the frame's edge.
  MoveWindow(Item(IDC_WIZARD_BACK), 238, 320, 75, 23, FALSE);
  MoveWindow(Item(IDC_WIZARD_NEXT), 313, 320, 75, 23, FALSE);
  MoveWindow(Item(IDCANCEL), 404, 320, 75, 23, FALSE);
}

// Fonts and images come before the panels that are given them, and all panels exist before
// ShowPage, which uses the welcome, header and progress panels without testing for null.
void TfrmInstallationWizard::OnInit() {
  Layout();
  bold_ = BoldFontOf(Handle());
  welcomeFont_ = BoldFontOf(Handle(), 3, 2);

  HBITMAP strip = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_FEATURE_IMAGES), IMAGE_BITMAP, 0, 0, 0));
  images_.Reset(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 11, 0));
  if (strip) {
    // Pixels of the mask colour become transparent. The image list keeps its own copy of the
    // pixels, so the strip can be deleted at once.
    ImageList_AddMasked(images_.Get(), strip, RGB(255, 0, 255));
    DeleteObject(strip);
  }

  welcome_ = std::make_unique<WizardPanel>(IDD_WELCOME_PANEL, true);
  welcome_->CreateChild(Handle(), kWholeBody);
  header_ = std::make_unique<WizardPanel>(IDD_HEADER_PANEL, true);
  header_->CreateChild(Handle(), kHeaderArea);
  progress_ = std::make_unique<WizardPanel>(IDD_PROGRESS_PAGE, false);
  progress_->CreateChild(Handle(), kContentArea);
  SendMessageW(GetDlgItem(welcome_->Handle(), IDC_WELCOME_TITLE), WM_SETFONT,
               reinterpret_cast<WPARAM>(welcomeFont_.Get()), FALSE);
  // The areas are taken once, before a title has moved anything, so that FitWelcomeTexts can start
  // from the same layout each time. MapWindowPoints turns the screen rectangle into panel
  // coordinates by treating it as two points.
  for (auto [id, area] : {std::pair{IDC_WELCOME_TITLE, &welcomeTitleArea_}, std::pair{IDC_WELCOME_TEXT, &welcomeTextArea_}}) {
    MakeRoomyLabel(GetDlgItem(welcome_->Handle(), id));
    GetWindowRect(GetDlgItem(welcome_->Handle(), id), area);
    MapWindowPoints(nullptr, welcome_->Handle(), reinterpret_cast<POINT*>(area), 2);
  }
  SendMessageW(GetDlgItem(header_->Handle(), IDC_HEADER_TITLE), WM_SETFONT, reinterpret_cast<WPARAM>(bold_.Get()),
               FALSE);
  // With a step of 1, each PBM_STEPIT advances the bar by one unit of the range given to
  // SetProgressRange.
  SendMessageW(GetDlgItem(progress_->Handle(), IDC_PROGRESS_BAR), PBM_SETSTEP, 1, 0);

  TWizardPage first = TWizardPage::Welcome;
  // Without settings the five content pages are not created and their pointers stay null; PanelOf
  // and the hiding loop in ShowPage allow for that, and the first page stays Welcome.
  if (in_) {
    message_ = std::make_unique<MessagePage>();
    message_->CreateChild(Handle(), kContentArea);
    folder_ = std::make_unique<FolderPage>(*in_);
    folder_->CreateChild(Handle(), kContentArea);
    features_ = std::make_unique<FeaturePage>(*in_, ui_, images_.Get());
    features_->CreateChild(Handle(), kContentArea);
    users_ = std::make_unique<UsersPage>();
    users_->CreateChild(Handle(), kContentArea);
    shortcut_ = std::make_unique<ShortcutPage>(*in_);
    shortcut_->CreateChild(Handle(), kContentArea);
    features_->OnLeavingChange([this] { ShowNextCaption(); });
    // A start on the closing message goes before the silent mode's own choice of first page; the
    // silent buttons below apply in both cases.
    if (start_ == TWizardStart::PostInstallationMessage)
      first = TWizardPage::PostInstallMessage;
    else if (in_->silentMode)
      first = SilentStartPage(*in_);
    if (in_->silentMode) {
      ShowItem(IDC_WIZARD_BACK, false);
      SetItemText(IDC_WIZARD_NEXT, L"OK");
    }
  }
  // Tab runs through the page's controls first, then the buttons: the
  // buttons go last in the window's order, which is the order of Tab.
  for (int id : {IDC_WIZARD_BACK, IDC_WIZARD_NEXT, IDCANCEL})
    SetWindowPos(Item(id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  try {
    ShowPage(first);
  } catch (const std::exception& failure) {
    Report(failure);
  }
}

// The keyboard goes to the page just shown: its first control that takes
// Tab, else the default button, else Cancel; never to a control of a page
// now hidden or a button just disabled.
void TfrmInstallationWizard::FocusPage() {
  // ShowPage calls this last, and by then the page may have ended the wizard, as the progress page
  // does after a cancelled run. The window may therefore be closing or gone.
  if (finished_ || !Handle() || !IsWindow(Handle())) return;
  const auto usable = [](HWND control) {
    return control && IsWindowVisible(control) && IsWindowEnabled(control) &&
           (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP);
  };
  HWND target = nullptr;
  // The welcome panel, which also serves the final page, is passed over so that the keyboard goes
  // straight to the Next or Finish button.
  if (HWND panel = PanelOf(currentPage_); panel && IsWindowVisible(panel) && panel != welcome_->Handle())
    for (HWND control = GetWindow(panel, GW_CHILD); control && !target; control = GetWindow(control, GW_HWNDNEXT))
      if (usable(control)) target = control;
  if (!target && Usable(Item(IDC_WIZARD_NEXT))) target = Item(IDC_WIZARD_NEXT);
  if (!target && Usable(Item(IDCANCEL))) target = Item(IDCANCEL);
  // Unlike a bare SetFocus, WM_NEXTDLGCTL also keeps the default button's border in step with the
  // focus. TRUE says that the first parameter is a window handle.
  if (target) SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

// Gives null for Close, and for a content page that was not created because there are no settings.
HWND TfrmInstallationWizard::PanelOf(TWizardPage page) const {
  auto handle = [](const auto& panel) { return panel ? panel->Handle() : nullptr; };
  switch (page) {
    case TWizardPage::Welcome:
    case TWizardPage::Final:
      return handle(welcome_);
    case TWizardPage::PreInstallMessage:
    case TWizardPage::PostInstallMessage:
      return handle(message_);
    case TWizardPage::InstallFolder:
      return handle(folder_);
    case TWizardPage::Features:
      return handle(features_);
    case TWizardPage::UserSelection:
      return handle(users_);
    case TWizardPage::ShortcutFolder:
      return handle(shortcut_);
    case TWizardPage::Progress:
      return handle(progress_);
    case TWizardPage::Close:
      break;
  }
  return nullptr;
}

void TfrmInstallationWizard::Log(const std::string& line) {
  if (in_) in_->WriteLog(line);
}

void TfrmInstallationWizard::Report(const std::exception& failure) {
  ui_.ShowMessage(failure.what(), kErrorCaption, TBoxIcon::Error);
}

// A null `caption` leaves the button's text as it is.
void TfrmInstallationWizard::SetButton(int id, const wchar_t* caption, bool visible, bool enabled) {
  if (caption) SetItemText(id, caption);
  ShowItem(id, visible);
  EnableItem(id, enabled);
}

// Only shows things: ShowPage has hidden the other panels beforehand, and a caller that skipped
// this would leave two contents on top of each other.
void TfrmInstallationWizard::ShowWizardPanel(win32_kit::Dialog& content, const TPageHeading& heading) {
  SetDlgItemTextW(header_->Handle(), IDC_HEADER_TITLE, Wide(heading.title).c_str());
  SetDlgItemTextW(header_->Handle(), IDC_HEADER_QUESTION, Wide(heading.question).c_str());
  ShowWindow(header_->Handle(), SW_SHOW);
  ShowItem(IDC_HEADER_LINE, true);
  ShowWindow(content.Handle(), SW_SHOW);
}

// A long product name wraps the welcome title onto more lines than the
// layout leaves for it: the title then grows to its text, and the text
// below moves down by as much.
void TfrmInstallationWizard::FitWelcomeTexts() {
  HWND title = GetDlgItem(welcome_->Handle(), IDC_WELCOME_TITLE);
  HWND text = GetDlgItem(welcome_->Handle(), IDC_WELCOME_TEXT);
  // Measured from the saved areas, so repeated calls do not add up, and a short title gets its old
  // place back. If the title has 60 pixels and needs 80, `extra` is 20. A text area from y 100 to
  // 300 then starts at 120, and its end, 320, is cut to the panel's 311, leaving a height of 191.
  const int needed = RoomyHeight(title, welcomeFont_.Get(), welcomeTitleArea_.right - welcomeTitleArea_.left);
  const int extra = std::max(0, needed - static_cast<int>(welcomeTitleArea_.bottom - welcomeTitleArea_.top));
  MoveWindow(title, welcomeTitleArea_.left, welcomeTitleArea_.top, welcomeTitleArea_.right - welcomeTitleArea_.left,
             welcomeTitleArea_.bottom - welcomeTitleArea_.top + extra, FALSE);
  RECT panel;
  GetClientRect(welcome_->Handle(), &panel);
  const int textTop = welcomeTextArea_.top + extra;
  MoveWindow(text, welcomeTextArea_.left, textTop, welcomeTextArea_.right - welcomeTextArea_.left,
             std::max(0, static_cast<int>(std::min(welcomeTextArea_.bottom + extra, panel.bottom)) - textTop), FALSE);
}

// "Next >" reads "Install" on the page whose Next starts the run, and its
// own caption ("OK" in silent mode) everywhere else; the final page's
// "Finish" is set by that page.
void TfrmInstallationWizard::ShowNextCaption() {
  if (!in_) return;
  bool starts = StartsTheRun(currentPage_, WizardFacts(*in_));
  // Next on the feature page may lead to another user instead of leaving the page; "Install"
  // appears only when the next click really leaves it.
  if (starts && currentPage_ == TWizardPage::Features) starts = features_->LeavesOnNext();
  SetItemText(IDC_WIZARD_NEXT, starts ? kInstallCaption : in_->silentMode ? L"OK" : L"Next >");
}

// Hides every panel and then shows those of `page`. `currentPage_` is set first because
// ShowNextCaption, FocusPage and the button handlers read it. The call can nest: the progress page
// runs the installation and then moves on through Go, which comes back here.
void TfrmInstallationWizard::ShowPage(TWizardPage page) {
  currentPage_ = page;
  ShowNextCaption();
  for (HWND panel : {welcome_->Handle(), header_->Handle(), progress_->Handle()}) ShowWindow(panel, SW_HIDE);
  for (win32_kit::Dialog* content : std::initializer_list<win32_kit::Dialog*>{message_.get(), folder_.get(), features_.get(),
                                                                    users_.get(), shortcut_.get()})
    if (content) ShowWindow(content->Handle(), SW_HIDE);
  ShowItem(IDC_HEADER_LINE, false);
  int number = static_cast<int>(page);
  // Outside pages 1 to 5 and Welcome, the button keeps its state here; the progress page and the
  // closing message turn Back off themselves.
  if (number >= 1 && number <= 5) EnableItem(IDC_WIZARD_BACK, true);
  if (page == TWizardPage::Welcome) EnableItem(IDC_WIZARD_BACK, false);

  const TWizardPageTexts& texts = PageTexts(page);
  if (texts.shownLog) Log(texts.shownLog);
  const TPageHeading heading = PageHeading(in_, page);
  HWND welcomeTitle = GetDlgItem(welcome_->Handle(), IDC_WELCOME_TITLE);
  HWND welcomeText = GetDlgItem(welcome_->Handle(), IDC_WELCOME_TEXT);
  switch (page) {
    case TWizardPage::Welcome:
      SetWindowTextW(welcomeTitle, Wide(heading.title).c_str());
      SetWindowTextW(welcomeText, Wide(heading.question).c_str());
      FitWelcomeTexts();
      ShowWindow(welcome_->Handle(), SW_SHOW);
      break;
    case TWizardPage::PreInstallMessage:
      message_->Load(in_->preInstallMessageFile);
      message_->ShowLicence(in_->showLicenseAgreement);
      if (in_->showLicenseAgreement && in_->hasDefaultAcceptance) message_->Select(in_->defaultAccept);
      ShowWizardPanel(*message_, heading);
      break;
    case TWizardPage::InstallFolder:
      Log("initially set to " + in_->installationDirectory);
      folder_->Prepare();
      ShowWizardPanel(*folder_, heading);
      break;
    case TWizardPage::Features:
      features_->Prepare();
      ShowNextCaption();  // the page now knows its users
      ShowWizardPanel(*features_, heading);
      break;
    case TWizardPage::UserSelection:
      // The list is filled only while it is empty, so ticks survive going back and returning. With
      // no users chosen yet everyone starts ticked, otherwise just those already in the selection.
      // Rows are added in the order of `hotSyncUsers`, which CheckPage relies on when it passes
      // the ticks on by position.
      if (users_->Empty()) {
        Log("starting multiple installs");
        for (const THotSyncUser& user : in_->hotSyncUsers)
          users_->Add(user.userName, in_->installerUsers.empty() || IsUserSelected(*in_, user.userIndex));
      }
      ShowWizardPanel(*users_, heading);
      break;
    case TWizardPage::ShortcutFolder:
      shortcut_->Prepare(GetProgramsMenuFolder());
      ShowWizardPanel(*shortcut_, heading);
      break;
    case TWizardPage::Progress:
      RunProgressPage(heading);
      break;
    case TWizardPage::PostInstallMessage:
      message_->Load(in_->postInstallMessageFile);
      message_->ShowLicence(false);
      EnableItem(IDC_WIZARD_BACK, false);
      ShowWizardPanel(*message_, heading);
      // The Cancel button serves as "OK" here. CancelClicked recognises this page by the same two
      // settings and finishes normally instead of cancelling, so the conditions must change
      // together.
      if (in_->silentMode && in_->silentShowPostInstallMessage) {
        if (hiddenForRun_) {
          ShowWindow(Handle(), SW_SHOW);
          hiddenForRun_ = false;
        }
        ShowItem(IDC_WIZARD_NEXT, false);
        SetButton(IDCANCEL, L"OK", true, true);
      }
      break;
    case TWizardPage::Final:
      SetWindowTextW(welcomeTitle, Wide(heading.title).c_str());
      SetWindowTextW(welcomeText, Wide(heading.question).c_str());
      FitWelcomeTexts();
      ShowWindow(welcome_->Handle(), SW_SHOW);
      SetButton(IDC_WIZARD_NEXT, L"Finish", true, true);
      EnableItem(IDCANCEL, false);
      Log("final form initialized");
      break;
    case TWizardPage::Close:
      Finish(false);
      break;
  }
  // After a nested move this runs once for each level, but it goes by `currentPage_` and not by
  // `page`, so the focus ends on the page shown last.
  FocusPage();
}

// Performs the route's actions in order before showing its page, so that the page is prepared from
// the users just chosen. A step to the previous user happens inside the feature page, and so
// ShowPage is left out. The actions use the settings, so callers must have them.
void TfrmInstallationWizard::Go(const TNavigation& route) {
  if (!route.moves) return;
  bool stays = false;
  for (TWizardAction action : route.actions) {
    switch (action) {
      case TWizardAction::None:
        break;
      case TWizardAction::ChooseAllUsers:
        ChooseEveryUserCardFilesOnFirstCard(*in_);
        break;
      case TWizardAction::ChooseFirstUser:
        Log("one user");
        ChooseFirstUser(*in_);
        break;
      case TWizardAction::HideWindow:
        ShowWindow(Handle(), SW_HIDE);
        // Remembered so that the closing message or a failed run can bring the window back.
        hiddenForRun_ = true;
        break;
      case TWizardAction::PreviousUser:
        features_->PreviousUser();
        stays = true;
        break;
    }
  }
  if (!stays) ShowPage(route.page);
}

// Checks the page being left and stores its choices in the model. False keeps the person on the
// page. Pages with nothing to check pass.
bool TfrmInstallationWizard::CheckPage() {
  for (const char* line : PageTexts(currentPage_).checkLogs)
    if (line) Log(line);
  switch (currentPage_) {
    case TWizardPage::PreInstallMessage:
      return LicencePageAccepts(message_->LicenceShown(), message_->AcceptSelected());
    case TWizardPage::InstallFolder:
      in_->installationDirectory = folder_->ChosenFolder();
      if (HasInvalidFolderPathChars(in_->installationDirectory)) {
        ui_.ShowMessage(kInstallPathText, kInstallPathCaption, TBoxIcon::Error);
        return false;
      }
      return PathDriveExists(in_->installationDirectory);
    case TWizardPage::Features:
      return features_->Check();
    case TWizardPage::UserSelection: {
      // The ticks are taken over before the verdict, which is reached from the number of users in
      // the model.
      ChooseTickedUsers(*in_, users_->Ticks());
      switch (CheckUserSelection(in_->installerUsers.size(), WizardFacts(*in_).usesPalmUserFolder)) {
        case TUserSelectionVerdict::Pass:
          return true;
        case TUserSelectionVerdict::Fail:
          return false;
        case TUserSelectionVerdict::AskNoUsers:
          // Enter keeps the person on the page: Yes installs for nobody.
          return ui_.ShowMessage(kNoUsersText, kNoUsersCaption, TBoxIcon::Question, TBoxButtons::YesNoDefaultNo) ==
                 TBoxAnswer::Yes;
      }
      return false;
    }
    case TWizardPage::ShortcutFolder: {
      std::string folder = shortcut_->ChosenFolder();
      if (HasInvalidPathChars(folder)) {
        ui_.ShowMessage(kShortcutPathText, kShortcutPathCaption, TBoxIcon::Error);
        return false;
      }
      // The model gets the shortcut folder only after it has passed; a refused one leaves the
      // earlier value in place.
      in_->shortcutFolder = folder;
      return true;
    }
    default:
      return true;
  }
}

void TfrmInstallationWizard::NextClicked() {
  // OnCommand catches this and shows it as an error box, so the window stays open on its page.
  if (!in_) throw EInstallationError(kSettingsNotLoaded);
  // The final page is recognised by the caption that ShowPage gives the button. The two texts must
  // stay equal, or Finish would be treated as an ordinary Next.
  if (ItemText(IDC_WIZARD_NEXT) == L"Finish") {
    Log("Installation Complete.  Exiting Installer");
    Finish(false);
    return;
  }
  Log("Validating Current Page");
  if (!CheckPage()) return;
  // The facts are read after CheckPage, since the check may just have changed the choices they
  // depend on.
  Go(Navigate(currentPage_, TWizardDirection::Next, WizardFacts(*in_)));
}

void TfrmInstallationWizard::BackClicked() {
  if (!in_) throw EInstallationError(kSettingsNotLoaded);
  TWizardFacts facts = WizardFacts(*in_);
  // Which user the feature page is showing is known to that page and not to the model, so this
  // fact is added here. It lets Back step through the users before it leaves the page.
  facts.pastFirstUser = currentPage_ == TWizardPage::Features && features_->PastFirstUser();
  Go(Navigate(currentPage_, TWizardDirection::Back, facts));
}

// What Cancel means depends on the moment: a request during the run, a normal finish on the silent
// closing message, otherwise a cancellation, after a question where one is needed.
void TfrmInstallationWizard::CancelClicked() {
  if (!IsWindowEnabled(Item(IDCANCEL))) return;  // the final page: only "Finish" ends it
  if (running_) {
    // The run looks at this between files and ends there; the window
    // closes when it has.
    cancelRequested_ = true;
    return;
  }
  // "OK" on the closing message of a silent installation ends a finished
  // installation: a restart it asks for is still offered.
  bool silentClosingPage =
      in_ && in_->silentMode && in_->silentShowPostInstallMessage && currentPage_ == TWizardPage::PostInstallMessage;
  if (silentClosingPage) {
    Finish(false);
    return;
  }
  if (!CancelConfirmed()) return;
  // The closing message follows a whole run: what is installed stays.
  closedAfterRun_ = currentPage_ == TWizardPage::PostInstallMessage;
  Finish(true);
}

// Before the run, Cancel (and Esc, and the close box, which come here as
// Cancel) would throw the person's choices away: asked first, with No as
// the default so that a stray Esc and Enter keep them. No leaves the page
// as it was.
bool TfrmInstallationWizard::CancelConfirmed() {
  if (!in_ || !CancelNeedsConfirmation(currentPage_)) return true;
  // A second Cancel that arrives while the question is open counts as No, so questions do not pile
  // up.
  if (askingToCancel_) return false;
  askingToCancel_ = true;
  const TBoxAnswer answer = ui_.ShowMessage(CancelQuestionText(in_->productName), kCancelQuestionCaption,
                                            TBoxIcon::Question, TBoxButtons::YesNoDefaultNo);
  askingToCancel_ = false;
  return answer == TBoxAnswer::Yes;
}

// The first call decides: a later one can neither close the window again nor change the outcome
// that Outcome() reports.
void TfrmInstallationWizard::Finish(bool cancelled) {
  if (finished_) return;
  finished_ = true;
  cancelled_ = cancelled;
  Close(cancelled ? IDCANCEL : IDOK);
}

void TfrmInstallationWizard::RunProgressPage(const TPageHeading& heading) {
  EnableItem(IDC_WIZARD_NEXT, false);
  EnableItem(IDC_WIZARD_BACK, false);
  SetDlgItemTextW(progress_->Handle(), IDC_PROGRESS_STATUS, L"");
  ShowWizardPanel(*progress_, heading);
  // The run is about to occupy this thread, so the page is painted now instead of waiting for the
  // message loop.
  UpdateWindow(Handle());
  ProcessPendingEvents();
  running_ = true;
  // Cleared at the start so that only a Cancel made during this run can stop it.
  cancelRequested_ = false;
  TRunOutcome outcome = TRunOutcome::Completed;
  try {
    outcome = run_(*in_, *this);
  } catch (const std::exception& failure) {
    // This path must clear the flag too: while it is set, Cancel only records a request, and the
    // window could not be closed.
    running_ = false;
    Report(failure);
    StayAfterFailure();
    return;
  }
  running_ = false;
  if (outcome == TRunOutcome::Failed) {
    StayAfterFailure();  // the run has told why
    return;
  }
  // A Cancel that came after the last point where the run could stop is
  // too late: the installation is complete.
  if (outcome == TRunOutcome::Cancelled) {
    Finish(true);
    return;
  }
  // A silent installation without a closing message has no page left to show and ends here.
  // Otherwise Next, disabled for the run, is enabled again for the page that follows.
  if (!in_->silentMode || in_->silentShowPostInstallMessage) {
    EnableItem(IDC_WIZARD_NEXT, true);
    Go(Navigate(TWizardPage::Progress, TWizardDirection::Next, WizardFacts(*in_)));
  } else {
    Finish(false);
  }
}

// The run failed and was taken back: nothing but leaving is left to do; a
// silent run's hidden window comes back, or there would be no way to leave.
void TfrmInstallationWizard::StayAfterFailure() {
  if (hiddenForRun_) {
    ShowWindow(Handle(), SW_SHOW);
    hiddenForRun_ = false;
  }
  EnableItem(IDC_WIZARD_NEXT, false);
  EnableItem(IDC_WIZARD_BACK, false);
  EnableItem(IDCANCEL, true);
  // Someone who had already asked to cancel during the run wants to leave, so the window closes
  // without another click.
  if (cancelRequested_) Finish(true);
}

bool TfrmInstallationWizard::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED && notification != 0) return false;
  try {
    switch (id) {
      case IDC_WIZARD_NEXT:
        // The command can also come from the keyboard or from a sent message, so the button's
        // state is asked again here. A press that is ignored still counts as handled.
        if (!running_ && Usable(Item(IDC_WIZARD_NEXT))) NextClicked();
        return true;
      case IDC_WIZARD_BACK:
        if (!running_ && Usable(Item(IDC_WIZARD_BACK))) BackClicked();
        return true;
      case IDCANCEL:
        CancelClicked();
        return true;
      case IDOK:
        return true;  // Enter with no default button: nothing
    }
  } catch (const std::exception& failure) {
    Report(failure);
    return true;
  }
  return false;
}

INT_PTR TfrmInstallationWizard::OnMessage(UINT, WPARAM, LPARAM, bool&) { return 0; }

// `steps` should equal the number of StepProgress calls to come: with 40, the fortieth fills the
// bar, and a further one would make it start over from the beginning.
void TfrmInstallationWizard::SetProgressRange(int steps) {
  HWND bar = GetDlgItem(progress_->Handle(), IDC_PROGRESS_BAR);
  SendMessageW(bar, PBM_SETRANGE32, 0, steps);
  SendMessageW(bar, PBM_SETPOS, 0, 0);
}

void TfrmInstallationWizard::StepProgress() {
  SendMessageW(GetDlgItem(progress_->Handle(), IDC_PROGRESS_BAR), PBM_STEPIT, 0, 0);
}

void TfrmInstallationWizard::StepProgressBack() {
  // PBM_STEPIT moves by the fixed step of 1, so going back uses a relative move of -1.
  SendMessageW(GetDlgItem(progress_->Handle(), IDC_PROGRESS_BAR), PBM_DELTAPOS, static_cast<WPARAM>(-1), 0);
  UpdateWindow(progress_->Handle());
}

// The action takes the place of the question in the header band until ShowWizardPanel writes the
// next page's heading.
void TfrmInstallationWizard::ShowAction(const std::string& text) {
  SetDlgItemTextW(header_->Handle(), IDC_HEADER_QUESTION, Wide(text).c_str());
  UpdateWindow(header_->Handle());
}

void TfrmInstallationWizard::ShowStatus(const std::string& text) {
  SetDlgItemTextW(progress_->Handle(), IDC_PROGRESS_STATUS, Wide(text).c_str());
  UpdateWindow(progress_->Handle());
}

void TfrmInstallationWizard::ShowError(const std::string& text, const std::string& caption) {
  ui_.ShowMessage(text, caption, TBoxIcon::Error);
}

// Empties the message queue without waiting, so that the window stays alive while the run holds
// the thread. A click on Cancel gets through to CancelClicked this way and raises the flag that
// CancelRequested returns; a run that did not call this would not notice it.
void TfrmInstallationWizard::ProcessPendingEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Taking WM_QUIT off the queue would hide it from the outer message loop, so it is posted
      // again, and the loop stops here to avoid fetching it forever.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    // Gives Tab, Enter and Esc their dialog meaning during the run. A message handled here has
    // already been dispatched and must not be sent on a second time.
    if (Handle() && IsDialogMessageW(Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace installer
