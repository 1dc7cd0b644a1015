#pragma once
// The moves and deletions Windows makes when it next starts (the list
// MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT adds to), and taking some of
// them back: a file installed again must not be deleted at that restart,
// and a file removed must not be brought back by a replacement still
// waiting for it.
#include <string>
#include <vector>

namespace installer {

// One entry of the list, paths in the ANSI code page without the system's
// "\??\" and "!" marks; `to` is empty for a deletion.
struct PendingFileOperation {
  std::string from, to;
};

std::vector<PendingFileOperation> PendingFileOperations();

// Takes every deletion of `path` (any letter case) off the list; true when
// there was one.
bool CancelPendingDeletion(const std::string& path);

// Takes every move onto `path` off the list and deletes the copies that
// would have moved (now, or at the restart when one is held open); true
// when there was one.
bool CancelPendingReplacements(const std::string& path);

}  // namespace installer
