// demo_session: the hands that scripts/windows-demo needs inside the Wine
// session, beside wizard_pilot (see --help).
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tests/support/win32/demo_session/session_text.h"
#include "tests/support/win32/demo_session/program_close.h"
#include "tests/support/win32/demo_session/prefix_snapshot.h"
#include "tests/support/win32/demo_session/shortcut_start.h"

namespace {

// Printed on stdout when asked for with --help, and on stderr after the problem when the command
// line is wrong.
const char kUsage[] =
    "Usage: demo_session start-shortcut LINK.lnk\n"
    "       demo_session close PID\n"
    "       demo_session snapshot FILE ROOT-FOLDER [KEY ...]\n"
    "\n"
    "What a person does in the Windows session, for scripts/windows-demo:\n"
    "\n"
    "  start-shortcut  reads the shortcut as the shell does, prints its target,\n"
    "                  arguments and working folder, starts the target there and\n"
    "                  waits for its first window; prints \"Started: PID <n>\" and\n"
    "                  leaves the program running\n"
    "  close           answers the program's open message boxes with OK (printing\n"
    "                  each), closes its windows and waits for its end; prints its\n"
    "                  exit code\n"
    "  snapshot        writes a sorted listing of every folder and file below\n"
    "                  ROOT-FOLDER and of every key and value below each KEY\n"
    "                  (HKLM\\... or HKCU\\...) into FILE, in UTF-8, for diff\n"
    "\n"
    "Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line.\n";

// Only prints and returns the status; the caller must return it in turn, or wmain would carry on
// with a bad command line.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "demo_session: %s\n\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The program's own name is dropped, so args[0] is the command and its operands start at
  // args[1]. A command with one operand therefore has a size of 2.
  std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("No command given");
  const std::wstring& command = args[0];
  if (command == L"--help" || command == L"-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Exceptions from the commands end as status 1 with their text on stderr, while wrong operands
  // return 2 through Usage from inside the block.
  try {
    if (command == L"start-shortcut") {
      if (args.size() != 2) return Usage("start-shortcut takes one shortcut file");
      return demo_session::StartShortcut(args[1]);
    }
    if (command == L"close") {
      if (args.size() != 2) return Usage("close takes one process ID");
      // wcstoul yields 0 when the text does not start with a number, so "abc" and "0" are both
      // refused below, while "1234" goes on as 1234.
      const unsigned long id = std::wcstoul(args[1].c_str(), nullptr, 10);
      if (id == 0) {
        const std::string given = demo_session::Utf8(args[1]);
        return Usage("\"" + given + "\" is not a process ID");
      }
      return demo_session::CloseProgram(static_cast<DWORD>(id));
    }
    if (command == L"snapshot") {
      if (args.size() < 3) return Usage("snapshot takes a file, a root folder and keys");
      // Keys are optional: with exactly three arguments the range from args.begin() + 3 is empty
      // and an empty list is passed. The size check above keeps that iterator within the vector.
      return demo_session::WriteSnapshot(args[1], args[2], std::vector<std::wstring>(args.begin() + 3, args.end()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo_session: %s\n", e.what());
    return 1;
  }
  // Each known command returns within its branch, so only an unmatched one gets here.
  return Usage("Unknown command \"" + demo_session::Utf8(command) + "\"");
}
