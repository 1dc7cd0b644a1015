#pragma once
// The command line of the HotSync Manager stand-in.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace palm {

class EUsage : public Exception {
public:
  using Exception::Exception;
};

struct HotSyncOptions {
  bool help = false;
  // No arguments at all (Windows): how an installer restarts the HotSync
  // Manager: a running one is asked to read the registrations again, or
  // this one stays as with --stay.
  bool restart = false;
  bool stay = false;                // keep the window until it is closed
  std::string handheld;             // folder of the simulated handheld; may be empty with --stay
  std::string conduit;              // path of the conduit library; empty: the registered ones
  std::optional<std::string> user;  // becomes the handheld's user name (command-line bytes)
  std::vector<std::string> faults;  // CALL:K:CODE rules for the Sync Manager
};

// Throws EUsage with a message for the user. Without the desktop mode
// (desktop_mode.h) there is no window to keep and no registered conduit to
// run: --stay is refused, --conduit required, and no arguments is no restart.
HotSyncOptions ParseHotSyncOptions(std::span<const std::string> arguments, bool desktopMode);

extern const char kHotSyncUsage[];

}  // namespace palm
