#pragma once
// The installer's command line. Without arguments it installs what the
// settings document beside it describes; "u" as the first argument (bare or
// after one "/" or "-", lower case only) removes the product whose uninstall
// record the second argument names. Administrators deploying software add
// "/silent" (install without any page, whatever the document says),
// "/norestart" (never restart; the exit code tells that a restart is due),
// "/forcerestart" (restart without asking when a restart is needed)
// and "/log=PATH" (keep the install log there, whether or not the document
// asks for one); "/?" (also "/help", "--help") lists the forms. These switches are taken after "/"
// or "-" in any letter case; any other argument is ignored, as it always was.
#include <optional>
#include <string>
#include <vector>

namespace installer {

// The program's exit codes, as deployment tools read them.
inline constexpr int kExitInstalled = 0;
inline constexpr int kExitCancelled = 1602;  // a cancelled installation, a declined removal
inline constexpr int kExitFailed = 1603;
inline constexpr int kExitUnknownProduct = 1605;  // the uninstall record is not there
inline constexpr int kExitRestartNeeded = 3010;

struct TCommandLine {
  bool help = false;
  bool uninstall = false;
  std::optional<std::string> recordPath;  // the argument after the uninstall switch
  bool silent = false;
  bool noRestart = false;
  bool forceRestart = false;
  std::string logPath;  // empty: the default log, kept only when the document asks
  std::string error;    // a switch given wrongly; empty when all is well
};

// `arguments` without the program's own name.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text "/?" shows: every form and the exit codes.
std::string CommandLineHelp();

}  // namespace installer
