#pragma once
// Corvane's wizard as another program sees it: its window is found among
// the top-level windows of Corvane's process, and what it shows is read
// from the controls' own state (visibility, enabled state, texts), never
// from the program's memory. Reads that need no answer from the program's
// thread are kept apart from those that do, since the pilot looks while
// that thread is busy with a click.
#include <windows.h>

#include <string>

namespace wizard_pilot {

// The wizard's panels, one of which fills its body at a time.
enum class TPanel { None, Welcome, Message, Folder, Features, Users, Shortcut, Progress };

// What a person sees of the wizard at one moment.
struct TWizardLook {
  TPanel panel = TPanel::None;
  HWND panelWindow = nullptr;
  std::wstring title;        // the bold title of the header band or of the welcome panel
  bool licenceShown = false;  // the message page's two licence buttons
  bool userListShown = false; // the feature page's "Current User:" list
  std::wstring nextText;
  bool nextUsable = false;
  bool backUsable = false;
  std::wstring cancelText;
  bool cancelUsable = false;
};

extern const wchar_t kWizardCaption[];

// The wizard's window of that process, or nullptr while it has none.
HWND FindWizard(DWORD processId);

// Reads without asking the program's thread (the window manager keeps
// these), so it never waits on a busy program.
TWizardLook Look(HWND wizard);

// The control `id` of the wizard's frame, or of the panel shown.
HWND FrameControl(HWND wizard, int id);
HWND PanelControl(const TWizardLook& look, int id);

// A control's text as the window manager holds it (labels, buttons).
std::wstring ShownText(HWND control);
// A control's text asked of the control itself (edit boxes, lists); empty
// when the program does not answer within `limitMs`.
std::wstring AskedText(HWND control, UINT limitMs = 10000);

// UTF-16 to the ANSI code page the pilot prints in.
std::string Ansi(const std::wstring& text);

}  // namespace wizard_pilot
