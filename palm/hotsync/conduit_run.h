#pragma once
// One conduit's part of a HotSync: the library loaded, its name, version and
// information shown, OpenConduit called for the handheld's user with a
// progress callback that prints each text, and the HotSync log entries
// written meanwhile printed. The Sync Manager's environment (the handheld
// folder, the fault rules) is the caller's to set.
#include <cstdint>
#include <string>

#include "palm/handheld_image.h"
#include "platform/exception.h"

namespace palm {

// Throws Exception, with a message for the user, when the library cannot be
// loaded or exports no OpenConduit; otherwise OpenConduit's result.
std::int32_t RunConduit(const std::string& library, const HandheldImage& image, const std::string& ansiUser);

}  // namespace palm
