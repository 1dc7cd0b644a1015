#pragma once
// A HotSync as the HotSync Manager makes it beside a Palm Desktop (Windows):
// the handheld's user name picks the Palm Desktop's HotSync user, that
// user's queued files are installed onto the handheld, then every
// registered conduit for the handheld's databases runs in turn
// (registered_conduits.h, conduit_run.h), each shown first as
//   Conduit: <name> '<creator>' <library>
#include <string>

#include "palm/handheld_image.h"

namespace palm {

// 0 when everything was installed and every conduit returned 0, 1 when not,
// 3 when no Palm Desktop or no such user is there (said on stderr). The
// Sync Manager's environment is set by the caller.
int RunRegisteredSync(const HandheldImage& image, const std::string& ansiUser);

}  // namespace palm
