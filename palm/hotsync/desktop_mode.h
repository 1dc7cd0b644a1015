#pragma once
// The HotSync Manager stand-in's Windows-only mode, beside the Palm Desktop
// stand-in: the conduits registered there instead of one named library, and
// the KittyHawk window through which an installer has a running HotSync
// Manager read the registrations again. win32/ has it; posix/ says there is
// none, and the program then runs one named conduit only.
#include <functional>
#include <string>

#include "palm/handheld_image.h"
#include "palm/hotsync/hotsync_options.h"

namespace palm {

// Whether this system has the mode; the command line depends on it.
bool HasDesktopMode();

// Runs the program: `hotSync` makes the HotSync that the options name. In
// the mode it runs with the window up, and the window stays for --stay or
// when a restart finds no HotSync Manager running; without the mode it is
// simply called.
int RunProgram(const HotSyncOptions& options, const std::function<int(const HotSyncOptions&)>& hotSync);

// A HotSync as the HotSync Manager makes it beside a Palm Desktop: the
// handheld's user name picks the Palm Desktop's HotSync user, that user's
// queued files are installed onto the handheld, then every registered
// conduit for the handheld's databases runs in turn (registered_conduits.h,
// conduit_run.h), each shown first as
//   Conduit: <name> '<creator>' <library>
// 0 when everything was installed and every conduit returned 0, 1 when not,
// 3 when no Palm Desktop or no such user is there (said on stderr). The
// Sync Manager's environment is set by the caller. Only the mode's command
// line leaves out --conduit; without the mode this says so.
int RunRegisteredSync(const HandheldImage& image, const std::string& ansiUser);

}  // namespace palm
