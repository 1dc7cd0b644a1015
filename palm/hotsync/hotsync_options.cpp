#include "palm/hotsync/hotsync_options.h"

namespace palm {

// This text restates rules kept elsewhere, such as the exit codes in main.cpp and the message
// number in kitty_hawk.h, so a change there needs one here too.
const char kHotSyncUsage[] =
    "Usage: hotsync --handheld DIR --conduit LIB [--user NAME] [--fail CALL:K:CODE ...]\n"
    "       hotsync --handheld DIR [--user NAME] [--fail ...] [--stay]   (Windows)\n"
    "       hotsync --stay                                               (Windows)\n"
    "       hotsync                                                      (Windows)\n"
    "\n"
    "Runs one HotSync of a simulated handheld. With --conduit it loads the\n"
    "conduit library LIB, shows its name, version and information, calls its\n"
    "OpenConduit with a progress callback, and prints the progress texts and\n"
    "the HotSync log entries written during the run.\n"
    "\n"
    "Without --conduit (Windows) it works as the HotSync Manager beside the\n"
    "Palm Desktop stand-in (VENTARA_PALM_DESKTOP names its state): the\n"
    "handheld's user name picks the HotSync user; that user's queued files\n"
    "are installed onto the handheld and leave the queues (\"Installed: FILE ->\n"
    "WHERE\"); then every registered native conduit whose creator is that of a\n"
    "database on the handheld runs as with --conduit, lower priority first\n"
    "(\"Conduit: NAME 'CRID' LIBRARY\"). COM and Java conduits are skipped.\n"
    "\n"
    "On Windows it owns a hidden window of class KittyHawk, titled after the\n"
    "Palm Desktop state key, while it runs; message 0xBEC5 to it makes it read\n"
    "the conduit registrations again and say how many there are.\n"
    "\n"
    "  --handheld DIR       folder of the handheld: one <name>.pdb per database,\n"
    "                       user.txt with the HotSync user name, HotSync.log,\n"
    "                       Card<N> for the card in slot N\n"
    "  --conduit LIB        the conduit library to load\n"
    "  --user NAME          give the handheld this HotSync user name first\n"
    "  --fail CALL:K:CODE   make Sync Manager call CALL return CODE at its K-th\n"
    "                       use (K from 1); may be given several times\n"
    "  --stay               after the HotSync (or without --handheld) keep\n"
    "                       running until the window is closed (WM_CLOSE);\n"
    "                       says \"HotSync Manager waiting\" once it is ready\n"
    "  --help               show this text\n"
    "\n"
    "Without any argument (Windows), a running HotSync Manager of the same Palm\n"
    "Desktop is asked to read the registrations again (0xBEC5) and this one\n"
    "ends; when none runs, this one stays as with --stay.\n"
    "\n"
    "Exit status: 0 when every conduit returned 0 and every queued file was\n"
    "installed, 1 when a conduit returned anything else or a file could not\n"
    "be installed, 2 for a wrong command line, 3 when the run could not start\n"
    "(no handheld, no such HotSync user, a conduit that cannot be loaded with\n"
    "--conduit).\n";

HotSyncOptions ParseHotSyncOptions(std::span<const std::string> arguments, bool desktopMode) {
  HotSyncOptions options;
  if (desktopMode && arguments.empty()) {
    options.restart = true;
    return options;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      options.help = true;
      return options;
    }
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw EUsage("Option " + option + " needs a value");
      return arguments[++i];
    };
    if (option == "--handheld") {
      options.handheld = value();
    } else if (option == "--conduit") {
      options.conduit = value();
    } else if (option == "--user") {
      options.user = value();
      if (options.user->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        throw EUsage("A user name is one line of text");
    } else if (option == "--fail") {
      options.faults.push_back(value());
    } else if (option == "--stay") {
      if (!desktopMode) throw EUsage("Option --stay keeps the HotSync window, which there is only on Windows");
      options.stay = true;
    } else {
      throw EUsage("Unknown argument \"" + option + "\"");
    }
  }
  const bool onlyTheWindow = options.stay && options.conduit.empty() && !options.user && options.faults.empty();
  if (options.handheld.empty() && !onlyTheWindow) throw EUsage("No handheld folder given (--handheld DIR)");
  if (!desktopMode && options.conduit.empty())
    throw EUsage("No conduit library given (--conduit LIB); registered conduits are read only on Windows");
  return options;
}

}  // namespace palm
