#pragma once
// The HotSync Manager stand-in's exit status, and its complaints on stderr.
#include <string>

#include "palm/hotsync/output_line.h"

namespace palm {

inline constexpr int kExitOk = 0;
inline constexpr int kExitConduitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotStarted = 3;

inline void Complain(const std::string& message) { PrintLine(stderr, "hotsync: " + message); }

}  // namespace palm
