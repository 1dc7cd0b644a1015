#pragma once
// Putting one payload file in its place as other installations on the
// machine expect: a newer version already there is kept, a file of the
// folders programs share (the system folder, the HotSync folder) is counted
// under the shared-file counts, and a deletion an earlier removal left for
// the next restart is taken back, so that the file installed now stays.
#include <functional>
#include <string>

class TPalmInstaller;

namespace installer {

struct PlacedPayloadFile {
  int result;   // as InstallFileOrSchedule; kFileDone for a file kept
  bool shared;  // counted: the record marks it so
};

// Copies (or schedules) `source` to `target` unless the file at `target`
// carries a higher version than `source`: then it is kept and the log says
// so. A shared file gets one more count; one found there uncounted (and not
// left for deletion at the restart) is counted once more for whoever put it
// there. A failure is counted nowhere.
// `beforePlacing` is called once the choice is made and before anything
// changes: with true when the file there is kept, false when `target` is
// about to be written.
PlacedPayloadFile PlacePayloadFile(TPalmInstaller& in, const std::string& source, const std::string& target,
                                   const std::function<void(bool kept)>& beforePlacing = {});

// True when `folder` is the system folder or `hotSyncFolder` (any letter
// case, a trailing backslash or not).
bool IsSharedFolder(const std::string& folder, const std::string& hotSyncFolder);

}  // namespace installer
