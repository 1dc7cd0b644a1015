#pragma once
// The pilot: goes through Corvane's wizard as a person would, from outside
// its process, with real clicks on the real controls. On each page it
// prints the page's title (and saves a picture when asked), then acts:
// accepts the licence, gives the installation folder when told one, leaves
// every other choice as the wizard proposes, waits for the installation
// run, and ends with "Finish". Every message box of the program is printed
// and answered. Each wait is for something the window shows, looked at in
// short steps; the time-out only bounds it.
#include <windows.h>

#include <optional>
#include <string>

namespace wizard_pilot {

struct TPilotOptions {
  std::string screenshotFolder;           // empty: no pictures
  std::optional<std::string> folder;      // the installation folder to give
  DWORD timeoutMs = 120000;               // for each page, box or end to come
  bool allowRestart = false;              // answer "Reboot Needed" with Yes
};

// The pilot's own failure: a page that did not come, or a window in a state
// it does not know. The text names the page.
class EPilotFailure : public std::exception {
public:
  explicit EPilotFailure(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

private:
  std::string text_;
};

// Drives the wizard of the running process until it ends; its exit code.
// Raises EPilotFailure (the process still running).
DWORD Pilot(HANDLE process, const TPilotOptions& options);

// Ends a wizard left in a state the pilot does not know as a person would:
// "Cancel", and Yes to the question whether to cancel (printed as every
// box is); a program that does not end then is ended. Its exit code.
DWORD CancelCorvane(HANDLE process);

}  // namespace wizard_pilot
