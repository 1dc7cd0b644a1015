#pragma once
// Playing an uninstall record back: undoing what the installation did, and
// the closing message.
#include <functional>
#include <string>

#include "installer/xml_element.h"

class TPalmInstaller;
class TInstallerUi;

namespace installer {

struct TPlaybackResult {
  bool rebootNeeded = false;    // a file goes only at the next restart
  bool conduitHandled = false;  // HotSync must restart to forget it
};

// Undoes what the record's elements name, without a box: notifiers,
// conduits, COM servers, files and keys, then the folders, the deepest
// first. What is left in place is noted in `uninstallMessages`.
// `fileRemoved` is told after each file element. Raises only when the
// Conduit Manager is there but does not load.
TPlaybackResult PlayBackRecord(TPalmInstaller& in, const XmlElement& root,
                               const std::function<void()>& fileRemoved = {});

// True when the computer needs a restart to finish and it was not done
// (declined, or the run was told never to restart).
bool Uninstall(TPalmInstaller& in, const std::string& recordPath, TInstallerUi& ui);

}  // namespace installer
