/*
 * Finds the wizard's top-level window by process, caption and button, then reads its child windows
 * into one TWizardLook. Look walks the frame's direct children, tells the header band from the
 * content panels by the controls they hold, and takes title and button states from what the window
 * manager keeps. Only AskedText sends messages to the program, each with a time-out. Nothing is
 * kept between calls, so a look describes one moment and must be taken again after the wizard
 * moves on.
 */
#include "tools/wizard_pilot/wizard_view.h"

#include <vector>

#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/message_page_res.h"
#include "installer/wizard/win32/shortcut_page_res.h"
#include "installer/wizard/win32/users_page_res.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "platform/wide_text.h"

namespace wizard_pilot {

const wchar_t kWizardCaption[] = L"Quillon Corvane Wizard";

namespace {

bool IsDialog(HWND window) {
  wchar_t kind[16] = L"";
  return GetClassNameW(window, kind, 16) && std::wstring(kind) == L"#32770";
}

// Shown as far as its own style says: a wizard hidden for a silent run
// still tells which of its panels is the current one.
bool Shown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindIn(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // The card questions share the wizard's caption; only the wizard has
  // the "Next >" button.
  if (owner == search.processId && IsDialog(window) && ShownText(window) == kWizardCaption &&
      GetDlgItem(window, IDC_WIZARD_NEXT)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// Each panel is known by a control that only it has.
struct PanelMark {
  TPanel panel;
  int control;
};
// Look counts one shown panel for each mark it finds, so a control id listed here must not occur
// in a second panel, nor may one panel hold two of them: the count would be 2 and the panel would
// read as None.
constexpr PanelMark kContentMarks[] = {
    {TPanel::Welcome, IDC_WELCOME_TITLE},     {TPanel::Message, IDC_MESSAGE_VIEWER},
    {TPanel::Folder, IDC_FOLDER_LABEL},       {TPanel::Features, IDC_FEATURE_TREE},
    {TPanel::Users, IDC_USERS_LIST},          {TPanel::Shortcut, IDC_SHORTCUT_EDIT},
    {TPanel::Progress, IDC_PROGRESS_BAR},
};

}  // namespace

HWND FindWizard(DWORD processId) {
  Search search{processId, nullptr};
  // The return value is of no use here: EnumWindows also returns FALSE when FindIn stops it at a
  // match. A null `found` means no window matched.
  EnumWindows(FindIn, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ShownText(HWND control) {
  if (!control) return {};
  std::vector<wchar_t> text(4096, L'\0');
  // Reads the stored caption without sending WM_GETTEXT, so a busy program cannot block it. Text
  // beyond 4095 characters is cut.
  const int length = InternalGetWindowText(control, text.data(), static_cast<int>(text.size()));
  return std::wstring(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::wstring AskedText(HWND control, UINT limitMs) {
  DWORD_PTR length = 0;
  if (!control || !SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, limitMs, &length)) return {};
  // The length leaves out the terminator, while WM_GETTEXT's size includes it: for 5 characters
  // the buffer holds 6, and the final resize brings it back to the 5 copied. Each of the two sends
  // has its own limit, so the default can add up to 20 seconds.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                           limitMs, &copied))
    return {};
  text.resize(copied);
  return text;
}

std::string Ansi(const std::wstring& text) { return platform::Ansi(text); }

HWND FrameControl(HWND wizard, int id) { return GetDlgItem(wizard, id); }

HWND PanelControl(const TWizardLook& look, int id) { return look.panelWindow ? GetDlgItem(look.panelWindow, id) : nullptr; }

TWizardLook Look(HWND wizard) {
  TWizardLook look;
  HWND header = nullptr;
  int shownPanels = 0;
  for (HWND child = GetWindow(wizard, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsDialog(child) || !Shown(child)) continue;
    if (GetDlgItem(child, IDC_HEADER_TITLE)) {
      header = child;
      continue;
    }
    for (const PanelMark& mark : kContentMarks)
      if (GetDlgItem(child, mark.control)) {
        look.panel = mark.panel;
        look.panelWindow = child;
        ++shownPanels;
      }
  }
  // Between two pages the wizard may show none, or for a moment two.
  if (shownPanels != 1) {
    // Drops whichever panel the loop wrote last: with Welcome and Folder both shown the count is
    // 2, and neither can be taken as the current page.
    look.panel = TPanel::None;
    look.panelWindow = nullptr;
  } else if (look.panel == TPanel::Welcome) {
    look.title = ShownText(GetDlgItem(look.panelWindow, IDC_WELCOME_TITLE));
  } else if (!header) {
    look.panel = TPanel::None;  // the header band comes with every other panel
    look.panelWindow = nullptr;
  } else {
    look.title = ShownText(GetDlgItem(header, IDC_HEADER_TITLE));
  }
  look.licenceShown = look.panel == TPanel::Message && Shown(PanelControl(look, IDC_MESSAGE_ACCEPT));
  look.userListShown = look.panel == TPanel::Features && Shown(PanelControl(look, IDC_FEATURE_USERS));
  // Shown comes first because it also rejects a missing button. It reads the button's own style,
  // so a button in a hidden wizard can still count as usable.
  const auto usable = [](HWND button) { return Shown(button) && IsWindowEnabled(button); };
  HWND next = FrameControl(wizard, IDC_WIZARD_NEXT), back = FrameControl(wizard, IDC_WIZARD_BACK),
       cancel = FrameControl(wizard, IDCANCEL);
  look.nextText = ShownText(next);
  look.nextUsable = usable(next);
  look.backUsable = usable(back);
  look.cancelText = ShownText(cancel);
  look.cancelUsable = usable(cancel);
  return look;
}

}  // namespace wizard_pilot
