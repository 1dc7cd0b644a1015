#include "tools/wizard_pilot/wizard_pilot.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/message_page_res.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "platform/codepage.h"
#include "platform/console_text.h"
#include "platform/wide_text.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/screen_capture.h"
#include "tools/wizard_pilot/wizard_view.h"

namespace wizard_pilot {

namespace {

// How often the pilot looks again while it waits.
constexpr DWORD kStepMs = 20;
// A program that is not busy answers at once; this only bounds a hang.
constexpr UINT kAnswerMs = 10000;

void Print(const std::string& ansi) { platform::WriteAnsiLine(stdout, ansi); }

bool Shown(HWND window) { return window && IsWindow(window) && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE); }

// Waits until the program's thread has handled what was sent before: it
// has then come back to its message loop.
bool Settle(HWND window) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &ignored) != 0;
}

LRESULT Ask(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(control, message, wParam, lParam, SMTO_NORMAL, kAnswerMs, &result)) return 0;
  return static_cast<LRESULT>(result);
}

// One line for a text that may have several.
std::string OneLine(const std::string& text) {
  std::string line;
  bool breakSeen = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      breakSeen = true;
      continue;
    }
    if (breakSeen && !line.empty()) line += ' ';
    breakSeen = false;
    line += c;
  }
  return line;
}

// A button pressed from a thread of its own: the program handles the click
// in its window procedure, which may keep it there for a whole installation
// run or a message box, while the pilot goes on looking and answering.
class TClick {
public:
  explicit TClick(HWND button) : done_(std::make_shared<std::atomic<bool>>(false)) {
    std::thread([button, done = done_] {
      SendMessageW(button, BM_CLICK, 0, 0);
      *done = true;
    }).detach();
  }
  bool Done() const { return *done_; }

private:
  std::shared_ptr<std::atomic<bool>> done_;
};

// The pages as the pilot tells them apart.
enum class TPage { Welcome, PreInstall, Folder, Features, Users, Shortcut, Progress, PostInstall, Final };

// What makes a page another one: the panel, its title, and on the feature
// page the user it is for.
struct TPageKey {
  TPanel panel = TPanel::None;
  std::wstring title;
  std::wstring user;
  bool operator==(const TPageKey& other) const {
    return panel == other.panel && title == other.title && user == other.user;
  }
};

class TPilot {
public:
  TPilot(HANDLE process, const TPilotOptions& options)
      : process_(process), options_(options), processId_(GetProcessId(process)) {
    Expect("the wizard's window \"" + Ansi(kWizardCaption) + "\" did not appear");
  }

  DWORD Run() {
    for (;;) {
      if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        if (options_.folder && !folderGiven_ && pageSeen_)
          platform::WriteAnsiLine(stderr, "wizard_pilot: the wizard showed no folder page; " + *options_.folder +
                                              " was not given to it");
        return code;
      }
      wizard_ = FindWizard(processId_);
      if (AnswerBox()) continue;
      if (click_) {
        FollowClick();
      } else if (!closing_ && Shown(wizard_)) {
        Settle(wizard_);
        TWizardLook look = Look(wizard_);
        if (look.panel != TPanel::None) {
          TPage page = Classify(look);
          TPageKey key = KeyOf(look);
          if (!pageSeen_ || !(key == shown_)) Report(look, page, key);
          Act(look, page, key);
          continue;
        }
      }
      if (GetTickCount64() > deadline_) throw EPilotFailure(expected_ + " within " + Seconds());
      WaitForSingleObject(process_, kStepMs);
    }
  }

private:
  std::string Seconds() const { return std::to_string(options_.timeoutMs / 1000) + " s"; }

  // What the pilot waits for next, and until when.
  void Expect(const std::string& what) {
    expected_ = what;
    deadline_ = GetTickCount64() + options_.timeoutMs;
  }

  TPageKey KeyOf(const TWizardLook& look) const {
    TPageKey key{look.panel, look.title, {}};
    // The drop-down list of users shows the chosen one as its text.
    if (look.userListShown) key.user = AskedText(PanelControl(look, IDC_FEATURE_USERS));
    return key;
  }

  TPage Classify(const TWizardLook& look) const {
    switch (look.panel) {
      case TPanel::Welcome:
        return look.nextText == L"Finish" ? TPage::Final : TPage::Welcome;
      case TPanel::Message:
        // The closing message comes after the run, with "< Back" disabled.
        if (look.licenceShown) return TPage::PreInstall;
        if (progressSeen_) return TPage::PostInstall;
        return Shown(FrameControl(wizard_, IDC_WIZARD_BACK)) && !look.backUsable ? TPage::PostInstall
                                                                                 : TPage::PreInstall;
      case TPanel::Folder:
        return TPage::Folder;
      case TPanel::Features:
        return TPage::Features;
      case TPanel::Users:
        return TPage::Users;
      case TPanel::Shortcut:
        return TPage::Shortcut;
      case TPanel::Progress:
      case TPanel::None:
        break;
    }
    return TPage::Progress;
  }

  static const char* PictureName(TPage page, const TWizardLook& look) {
    switch (page) {
      case TPage::Welcome: return "welcome";
      case TPage::PreInstall: return look.licenceShown ? "licence" : "pre-installation";
      case TPage::Folder: return "folder";
      case TPage::Features: return "features";
      case TPage::Users: return "users";
      case TPage::Shortcut: return "shortcuts";
      case TPage::Progress: return "progress";
      case TPage::PostInstall: return "post-installation";
      case TPage::Final: return "final";
    }
    return "page";
  }

  static std::string PageName(const TPageKey& key) {
    std::string name(1, '"');
    name += Ansi(key.title);
    name += '"';
    return name;
  }

  void Report(const TWizardLook& look, TPage page, const TPageKey& key) {
    std::string line = "Page: " + Ansi(key.title);
    if (!key.user.empty()) line += " / Current User: " + Ansi(key.user);
    Print(line);
    pageSeen_ = true;
    shown_ = key;
    if (page == TPage::Progress) progressSeen_ = true;
    if (!options_.screenshotFolder.empty()) TakePicture(page, look);
    Expect("the page " + PageName(key) + " was not left");
  }

  void TakePicture(TPage page, const TWizardLook& look) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++pictures_);
    std::string path = options_.screenshotFolder + "\\" + number + "-" + PictureName(page, look) + ".bmp";
    // In front and drawn anew before the screen is read; not activated,
    // which would take the keyboard from whatever program has it.
    // Both wait for the program's thread: only when it answers.
    if (Settle(wizard_)) {
      SetWindowPos(wizard_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      RedrawWindow(wizard_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Settle(wizard_);
    }
    RECT area;
    if (!GetWindowRect(wizard_, &area) || !program_driver::SaveScreenArea(area, path))
      throw EPilotFailure("cannot save the picture " + path);
    Print("Picture: " + path);
  }

  void Press(HWND button, const std::wstring& caption, const TPageKey& from, bool closes) {
    click_ = std::make_unique<TClick>(button);
    clickFrom_ = from;
    clickCloses_ = closes;
    clickCaption_ = Ansi(caption);
    Expect(closes ? "Corvane did not end after \"" + clickCaption_ + "\" on the page " + PageName(from)
                  : "no page followed \"" + clickCaption_ + "\" on the page " + PageName(from));
  }

  void PressNext(const TWizardLook& look, const TPageKey& key, bool closes = false) {
    if (!look.nextUsable)
      throw EPilotFailure("on the page " + PageName(key) + " the button \"" + Ansi(look.nextText) +
                          "\" cannot be pressed");
    Press(FrameControl(wizard_, IDC_WIZARD_NEXT), look.nextText, key, closes);
  }

  void Act(const TWizardLook& look, TPage page, const TPageKey& key) {
    switch (page) {
      case TPage::PreInstall:
        if (look.licenceShown) Accept(look, key);
        PressNext(look, key);
        return;
      case TPage::Folder:
        if (options_.folder) GiveFolder(look, key);
        PressNext(look, key);
        return;
      case TPage::Progress:
        // The run goes on inside the click that opened this page; seen
        // without one, the run is over and did not move on by itself.
        if (look.nextUsable) {
          PressNext(look, key);
        } else if (look.cancelUsable) {
          Print("The installation run ended on the page " + PageName(key) + "; pressing \"" +
                Ansi(look.cancelText) + "\"");
          Press(FrameControl(wizard_, IDCANCEL), look.cancelText, key, true);
        } else {
          throw EPilotFailure("the page " + PageName(key) + " has no button to press");
        }
        return;
      case TPage::PostInstall:
        // A silent installation's closing message has only "OK".
        if (!look.nextUsable && look.cancelUsable && look.cancelText == L"OK")
          Press(FrameControl(wizard_, IDCANCEL), look.cancelText, key, true);
        else
          PressNext(look, key);
        return;
      case TPage::Final:
        if (look.nextText != L"Finish")
          throw EPilotFailure("the page " + PageName(key) + " has no \"Finish\" button");
        PressNext(look, key, true);
        return;
      case TPage::Welcome:
      case TPage::Features:
      case TPage::Users:
      case TPage::Shortcut:
        PressNext(look, key);
        return;
    }
  }

  void Accept(const TWizardLook& look, const TPageKey& key) {
    HWND accept = PanelControl(look, IDC_MESSAGE_ACCEPT);
    if (Ask(accept, BM_GETCHECK) != BST_CHECKED) Ask(accept, BM_CLICK);
    if (Ask(accept, BM_GETCHECK) != BST_CHECKED)
      throw EPilotFailure("on the page " + PageName(key) + " the licence could not be accepted");
    Print("Chosen: " + Ansi(ShownText(accept)));
  }

  void GiveFolder(const TWizardLook& look, const TPageKey& key) {
    HWND edit = PanelControl(look, IDC_FOLDER_EDIT);
    if (!Shown(edit)) Ask(PanelControl(look, IDC_FOLDER_CHANGE), BM_CLICK);
    if (!Shown(edit))
      throw EPilotFailure("on the page " + PageName(key) + " \"" + Ansi(ShownText(PanelControl(look, IDC_FOLDER_CHANGE))) +
                          "\" did not show the folder's edit box");
    const std::wstring folder = platform::Wide(*options_.folder);
    Ask(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    // The page takes the folder its label shows.
    if (ShownText(PanelControl(look, IDC_FOLDER_LABEL)) != folder)
      throw EPilotFailure("on the page " + PageName(key) + " the folder label did not take " + *options_.folder);
    Print("Folder: " + *options_.folder);
    folderGiven_ = true;
  }

  void FollowClick() {
    if (!click_->Done()) {
      // The progress page comes and goes within the click that leads to it;
      // a silent run's, behind a hidden window, is not shown to anyone.
      if (wizard_ && IsWindowVisible(wizard_)) {
        TWizardLook look = Look(wizard_);
        if (look.panel == TPanel::Progress) {
          TPageKey key{look.panel, look.title, {}};
          if (!(key == shown_)) Report(look, TPage::Progress, key);
        }
      }
      return;
    }
    click_.reset();
    if (clickCloses_) {
      closing_ = true;  // from here on only boxes and the end
      return;
    }
    // Nothing came of the click: the page's check did not pass.
    if (Shown(wizard_)) Settle(wizard_);
    if (!Shown(wizard_)) return;
    TWizardLook look = Look(wizard_);
    if (look.panel != TPanel::None && KeyOf(look) == clickFrom_)
      throw EPilotFailure("\"" + clickCaption_ + "\" did not leave the page " + PageName(clickFrom_));
  }

  // Prints and answers the box the program shows, if any: Yes to a
  // question, OK to anything else; a restart only when allowed.
  bool AnswerBox() {
    const program_driver::MessageBoxSeen box = program_driver::FindMessageBox(process_, wizard_);
    if (!box || box.window == answered_) return false;
    answered_ = box.window;
    Print("Box: " + OneLine(platform::Utf8ToAnsi(box.caption)) + ": " + OneLine(platform::Utf8ToAnsi(box.text)));
    int answer = 0;
    const char* said = "";
    if (GetDlgItem(box.window, IDYES)) {
      const bool restart = box.caption == "Reboot Needed" && !options_.allowRestart;
      answer = restart ? IDNO : IDYES;
      said = restart ? "No" : "Yes";
    } else if (GetDlgItem(box.window, IDOK)) {
      answer = IDOK;
      said = "OK";
    } else {
      throw EPilotFailure("the box \"" + platform::Utf8ToAnsi(box.caption) + "\" has neither Yes nor OK");
    }
    Print(std::string("Answer: ") + said);
    program_driver::PressButton(box, answer);
    Expect(expected_);
    return true;
  }

  HANDLE process_;
  const TPilotOptions& options_;
  DWORD processId_;
  HWND wizard_ = nullptr;
  HWND answered_ = nullptr;
  std::unique_ptr<TClick> click_;
  TPageKey clickFrom_;
  bool clickCloses_ = false;
  bool closing_ = false;
  std::string clickCaption_;
  TPageKey shown_;
  bool pageSeen_ = false;
  bool progressSeen_ = false;
  bool folderGiven_ = false;
  int pictures_ = 0;
  std::string expected_;
  ULONGLONG deadline_ = 0;
};

}  // namespace

DWORD Pilot(HANDLE process, const TPilotOptions& options) { return TPilot(process, options).Run(); }

DWORD CancelCorvane(HANDLE process) {
  constexpr DWORD kEndMs = 10000;
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    HWND wizard = FindWizard(GetProcessId(process));
    HWND cancel = wizard ? GetDlgItem(wizard, IDCANCEL) : nullptr;
    if (cancel && IsWindowEnabled(cancel)) {
      PostMessageW(cancel, BM_CLICK, 0, 0);
      // The question comes, or the program ends without one (during or
      // after the run); looked at in short steps, as boxes have no event.
      const ULONGLONG deadline = GetTickCount64() + kEndMs;
      while (WaitForSingleObject(process, kStepMs) == WAIT_TIMEOUT && GetTickCount64() < deadline) {
        const program_driver::MessageBoxSeen box = program_driver::FindMessageBox(process, wizard);
        if (!box || !GetDlgItem(box.window, IDYES)) continue;
        Print("Box: " + OneLine(platform::Utf8ToAnsi(box.caption)) + ": " + OneLine(platform::Utf8ToAnsi(box.text)));
        Print("Answer: Yes");
        program_driver::PressButton(box, IDYES);
        break;
      }
    }
    if (WaitForSingleObject(process, kEndMs) == WAIT_TIMEOUT) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, kEndMs);
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

}  // namespace wizard_pilot
