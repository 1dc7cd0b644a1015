// wizard_pilot: starts Corvane.exe and goes through its installation wizard
// from outside, as a person would, printing each page and every message box
// (and saving a picture of each page when asked); ends with Corvane's exit
// code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console_text.h"
#include "tools/program_driver/win32/process_runner.h"
#include "tools/wizard_pilot/wizard_pilot.h"
#include "tools/wizard_pilot/wizard_view.h"

namespace {

// Goes to standard output for --help, which ends with 0, and to standard error below the problem
// for wrong usage, which ends with 2.
constexpr char kUsage[] =
    "Usage:\n"
    "  wizard_pilot [--screenshots DIR] [--folder PATH] [--timeout SECONDS]\n"
    "               [--allow-restart] -- CORVANE.EXE [ARGUMENTS...]\n"
    "\n"
    "Starts CORVANE.EXE with the arguments (its own folder as the working folder),\n"
    "waits for its window \"Quillon Corvane Wizard\" and goes through the wizard as a\n"
    "person would, with clicks on the real controls: on each page it prints\n"
    "\"Page: TITLE\", then accepts the licence, gives the installation folder PATH\n"
    "(when given), leaves the users, features and shortcut folder as proposed,\n"
    "waits on the progress page until the installation run is over, and ends with\n"
    "\"Finish\". Every message box of Corvane is printed (\"Box: CAPTION: TEXT\") and\n"
    "answered, Yes to a question and OK to anything else; the question whether to\n"
    "restart the computer is answered No unless --allow-restart is given.\n"
    "\n"
    "  --screenshots DIR   saves a picture of each page as DIR\\NN-PAGE.bmp\n"
    "                      (01-welcome.bmp, 02-licence.bmp, 03-folder.bmp, ...)\n"
    "  --folder PATH       the installation folder typed on the folder page\n"
    "  --timeout SECONDS   how long to wait for the window, each next page, a run\n"
    "                      and Corvane's end (default 120)\n"
    "  --allow-restart     answer Yes when Corvane asks to restart the computer\n"
    "\n"
    "Exit code: Corvane's own when it ended; 1 when a page did not come in time or\n"
    "the wizard was in a state the pilot does not know (Corvane is then cancelled,\n"
    "Yes to its question whether to cancel, or ended); 2 wrong usage.\n";

void Fail(const std::string& ansi) { platform::WriteAnsiLine(stderr, "wizard_pilot: " + ansi); }

// Hands back the exit code instead of ending the program, so that main can leave with it in one
// statement.
int Usage(const std::string& problem) {
  Fail(problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  wizard_pilot::TPilotOptions options;
  // Moves over the options and comes to rest on the program's path; what follows that belongs to
  // the program.
  int at = 1;
  for (; at < argc; ++at) {
    const std::string option = argv[at];
    const bool takesValue = option == "--screenshots" || option == "--folder" || option == "--timeout";
    // Checked once for the three options with a value, so that ++at in their branches stays inside
    // argv.
    if (takesValue && at + 1 >= argc) return Usage(option + " needs a value");
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (option == "--") {
      // Steps past the "--" itself, so the next word is taken as the program whatever it begins
      // with.
      ++at;
      break;
    } else if (option == "--screenshots") {
      options.screenshotFolder = argv[++at];
    } else if (option == "--folder") {
      options.folder = argv[++at];
    } else if (option == "--timeout") {
      char* end = nullptr;
      const long seconds = std::strtol(argv[++at], &end, 10);
      // The whole word must be a number from 1 to 86400, one day: "30s" stops at the s and is
      // refused. The upper limit also keeps the milliseconds, at most 86,400,000, within a DWORD.
      if (*end || seconds <= 0 || seconds > 86400) return Usage(std::string("not a time-out: ") + argv[at]);
      options.timeoutMs = static_cast<DWORD>(seconds) * 1000;
    } else if (option == "--allow-restart") {
      options.allowRestart = true;
    } else if (option.rfind("--", 0) == 0) {
      return Usage("unknown option " + option);
    } else {
      break;  // the program, without "--" before it
    }
  }
  if (at >= argc) return Usage("no Corvane.exe to start");

  char full[MAX_PATH] = {};
  char* name = nullptr;
  // The full path supplies a folder to start in even when only a file name was typed. `name` stays
  // null for a path that ends in a separator and so names no file.
  if (!GetFullPathNameA(argv[at], MAX_PATH, full, &name) || !name) return Usage(std::string("not a file: ") + argv[at]);
  if (GetFileAttributesA(full) == INVALID_FILE_ATTRIBUTES) {
    Fail(std::string("no such program: ") + full);
    return 1;
  }
  const std::string program = full;
  const std::string folder = program.substr(0, program.find_last_of('\\'));
  if (!options.screenshotFolder.empty()) {
    // The result is not looked at, because the call also fails when the folder exists already; the
    // attributes read next decide. Only the last folder of the path is made, so its parent must
    // exist.
    CreateDirectoryA(options.screenshotFolder.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesA(options.screenshotFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      Fail("cannot make the folder for the pictures: " + options.screenshotFolder);
      return 1;
    }
  }
  // Words after the program's path are passed on unread, even those that look like options of the
  // pilot.
  const std::vector<std::string> arguments(argv + at + 1, argv + argc);

  try {
    // Declared outside the inner try so that the process object is still alive in its handler,
    // which needs the handle to cancel Corvane.
    program_driver::ProgramProcess corvane(program, arguments, folder);
    try {
      const DWORD code = wizard_pilot::Pilot(corvane.Handle(), options);
      platform::WriteAnsiLine(stdout, "Corvane exit code: " + std::to_string(code));
      // The cast keeps all 32 bits: 0xC0000005 becomes a negative int but leaves the process as
      // the same code.
      return static_cast<int>(code);
    } catch (const wizard_pilot::EPilotFailure& failure) {
      Fail(failure.what());
      // After a pilot failure Corvane may still be running, so it is brought to an end before main
      // returns. Its code is only printed here; the pilot's own result is 1.
      const DWORD code = wizard_pilot::CancelCorvane(corvane.Handle());
      Fail("Corvane ended with exit code " + std::to_string(code));
      return 1;
    }
  } catch (const std::exception& failure) {
    // Comes here when Corvane could not be started, or for another exception; in the second case
    // the destructor of `corvane` has already run and dealt with a process still running.
    Fail(failure.what());
    return 1;
  }
}
