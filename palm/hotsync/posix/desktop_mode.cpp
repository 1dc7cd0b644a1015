#include "palm/hotsync/desktop_mode.h"

#include "palm/hotsync/exit_status.h"

namespace palm {

bool HasDesktopMode() { return false; }

int RunProgram(const HotSyncOptions& options, const std::function<int(const HotSyncOptions&)>& hotSync) {
  return hotSync(options);
}

int RunRegisteredSync(const HandheldImage&, const std::string&) {
  Complain("registered conduits are read only on Windows");
  return kExitNotStarted;
}

}  // namespace palm
