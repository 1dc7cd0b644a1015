#include "palm/hotsync/hotsync_options.h"

namespace palm {

const char kHotSyncUsage[] =
    "Usage: hotsync --handheld DIR --conduit LIB [--user NAME] [--fail CALL:K:CODE ...]\n"
    "\n"
    "Runs one HotSync of a simulated handheld: loads the conduit library LIB,\n"
    "shows its name, version and information, calls its OpenConduit with a\n"
    "progress callback, and prints the progress texts and the HotSync log\n"
    "entries written during the run.\n"
    "\n"
    "  --handheld DIR       folder of the handheld: one <name>.pdb per database,\n"
    "                       user.txt with the HotSync user name, HotSync.log\n"
    "  --conduit LIB        the conduit library to load\n"
    "  --user NAME          give the handheld this HotSync user name first\n"
    "  --fail CALL:K:CODE   make Sync Manager call CALL return CODE at its K-th\n"
    "                       use (K from 1); may be given several times\n"
    "  --help               show this text\n"
    "\n"
    "Exit status: 0 when OpenConduit returned 0, 1 when it returned anything\n"
    "else, 2 for a wrong command line, 3 when the run could not start.\n";

HotSyncOptions ParseHotSyncOptions(std::span<const std::string> arguments) {
  HotSyncOptions options;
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
    } else {
      throw EUsage("Unknown argument \"" + option + "\"");
    }
  }
  if (options.handheld.empty()) throw EUsage("No handheld folder given (--handheld DIR)");
  if (options.conduit.empty()) throw EUsage("No conduit library given (--conduit LIB)");
  return options;
}

}  // namespace palm
