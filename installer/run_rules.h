#pragma once
// The decisions of an installation run that need no operating system: when
// the Palm Desktop libraries must be started and which installation files
// the run installs for whom.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TPalmInstaller;

namespace installer {

// Some file goes to the handheld, the installation folder or a destination
// names the HotSync folder or a user's Palm folder, some file is a conduit,
// or some file registers a notifier (a notifier-only product needs the
// Conduit Manager too).
bool NeedsPalmDesktopLibraries(const TPalmInstaller& in);

// What the run does with one installation file.
struct TPlannedFile {
  std::size_t fileIndex = 0;
  bool processed = false;  // not executeOnly, and ungrouped or chosen: its status line is shown
  bool handheld = false;   // installed once per user, each with a status line naming the user
  // One installation per entry, for the user at that position of
  // `installerUsers`. A PC file is installed once, at position 0 (whose
  // user the file installation ignores for a PC folder, and which it also
  // takes when nobody is chosen); none when a file of the same name was
  // installed earlier in the run.
  std::vector<std::size_t> userPositions;
};

// Turns a file name into the form two names are compared in; the run gives
// the system's letter-case folding, the default folds ASCII letters only.
using NameFolding = std::function<std::string(const std::string&)>;

// One entry per installation file, in document order.
std::vector<TPlannedFile> PlanFileInstallation(const TPalmInstaller& in, const NameFolding& fold = {});

}  // namespace installer
