#pragma once
// Installing a HotSync user's queued files onto the handheld, before any
// conduit runs (Windows). A Palm database queued for handheld memory becomes
// the handheld's "<database name>.pdb", replacing one of that name; a file
// queued for the card in slot N is copied to "<handheld>\Card<N>\<file name>".
// Each installed file leaves its queue and is shown as
//   Installed: <queued file> -> <where it went>
// A file that cannot be installed is reported on stderr and stays queued;
// the others still go.
#include "palm/desktop/desktop_state.h"
#include "palm/handheld_image.h"

namespace palm {

// False when some file could not be installed.
bool InstallQueuedFiles(const palm_desktop::User& user, const HandheldImage& image);

}  // namespace palm
