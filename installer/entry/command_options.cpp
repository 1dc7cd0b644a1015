#include "installer/entry/command_options.h"

#include "installer/command_switch.h"
#include "platform/ascii_case.h"

namespace installer {

namespace {

bool IsSwitch(const std::string& argument) { return !argument.empty() && (argument[0] == '/' || argument[0] == '-'); }

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  std::size_t next = 0;
  // The uninstall switch keeps its old exact form: "U" installs.
  if (!arguments.empty() && StripSwitchPrefix(arguments[0]) == "u") {
    line.uninstall = true;
    if (arguments.size() > 1) line.recordPath = arguments[1];
    next = 2;
  }
  for (std::size_t i = next; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!IsSwitch(argument)) continue;
    const std::string name = StripSwitchPrefix(argument);
    // "--help" too: every tool of ours answers it.
    if (name == "?" || platform::EqualsIgnoringAsciiCase(name, "help") ||
        platform::EqualsIgnoringAsciiCase(name, "-help")) {
      line.help = true;
    } else if (platform::EqualsIgnoringAsciiCase(name, "silent")) {
      line.silent = true;
    } else if (platform::EqualsIgnoringAsciiCase(name, "norestart")) {
      line.noRestart = true;
    } else if (platform::EqualsIgnoringAsciiCase(name, "forcerestart")) {
      line.forceRestart = true;
    } else if (name.size() >= 4 && platform::EqualsIgnoringAsciiCase(name.substr(0, 4), "log=")) {
      line.logPath = name.substr(4);
      if (line.logPath.empty()) line.error = "The switch " + argument + " needs the path of the log file after \"=\".";
    } else if (platform::EqualsIgnoringAsciiCase(name, "log")) {
      line.error = "The switch " + argument + " needs the path of the log file after \"=\".";
    }
  }
  if (line.noRestart && line.forceRestart && line.error.empty())
    line.error = "The switches /norestart and /forcerestart cannot be combined.";
  return line;
}

std::string CommandLineHelp() {
  return "Corvane installs the product that the settings.xml beside it describes.\n"
         "\n"
         "Corvane.exe\n"
         "    install as the settings say (with the wizard, or silently)\n"
         "Corvane.exe /silent\n"
         "    install at once for every HotSync user, without any page or box;\n"
         "    what a box would have said goes to the install log\n"
         "Corvane.exe /norestart\n"
         "    never restart the computer; exit code 3010 when a restart is needed\n"
         "Corvane.exe /forcerestart\n"
         "    restart the computer without asking when a restart is needed\n"
         "Corvane.exe /log=PATH\n"
         "    write the install log to PATH (default c:\\qlinstall.log)\n"
         "Corvane.exe /u \"RECORD\" [/silent] [/norestart | /forcerestart]\n"
         "    remove the product that the uninstall record RECORD describes, once\n"
         "    the question whether to remove it is answered Yes; with /silent\n"
         "    without any question or box, and a needed restart is left to the\n"
         "    exit code unless /forcerestart is given\n"
         "Corvane.exe /?   (or /help, --help)\n"
         "    show this list\n"
         "\n"
         "The switches may be combined, and written with \"-\" instead of \"/\".\n"
         "An installation that fails or is cancelled undoes what it had done.\n"
         "\n"
         "Exit codes:\n"
         "0 done\n"
         "1602 cancelled: the installation was cancelled, or the removal declined\n"
         "1603 failed\n"
         "1605 the uninstall record is not there; nothing was removed\n"
         "3010 done, but the computer must be restarted to finish";
}

}  // namespace installer
