#include "installer/steps/win32/place_payload_file.h"

#include <windows.h>

#include <optional>

#include "installer/corvane_types.h"
#include "installer/file_version.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/file_version_info.h"
#include "installer/system/win32/pending_file_operations.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/system/win32/system_folders.h"
#include "platform/file.h"
#include "platform/path.h"

namespace installer {

namespace {

bool SameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string left = platform::WithoutTrailingSeparators(a), right = platform::WithoutTrailingSeparators(b);
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, left.c_str(), -1, right.c_str(), -1) == CSTR_EQUAL;
}

}  // namespace

bool IsSharedFolder(const std::string& folder, const std::string& hotSyncFolder) {
  return SameFolder(folder, GetSystemFolder()) || SameFolder(folder, hotSyncFolder);
}

PlacedPayloadFile PlacePayloadFile(TPalmInstaller& in, const std::string& source, const std::string& target,
                                   const std::function<void(bool kept)>& beforePlacing) {
  const bool existed = platform::FileExists(target);
  // Versions are read only where a file is there to compare with: a first
  // installation reads none.
  const std::optional<FileVersion> offered = existed ? FindFileVersionNumbers(source) : std::nullopt;
  const std::optional<FileVersion> installed = offered ? FindFileVersionNumbers(target) : std::nullopt;
  const bool keep = KeepsInstalledVersion(offered, installed);
  if (keep)
    in.WriteLog("Keeping " + target + ": its version " + VersionText(*installed) + " is newer than version " +
                VersionText(*offered) + " of this installation");
  const bool shared = IsSharedFolder(platform::ParentFolder(target), in.hotSyncDirectory);
  const bool counted = shared && SharedFileCount(target).has_value();
  if (beforePlacing) beforePlacing(keep);
  const int result = keep ? kFileDone : InstallFileOrSchedule(source, target);
  if (result == kFileFailed) return {result, false};
  // What an earlier run left for the restart would undo the file now in
  // place: a deletion, or a replacement by an older copy. A replacement
  // scheduled now comes after any deletion in the list, so it needs none.
  bool wasGoing = false;
  if (result == kFileDone) {
    wasGoing = CancelPendingDeletion(target);
    if (!keep) CancelPendingReplacements(target);
  }
  if (shared) {
    // A file that was there before, counted by nobody and not on its way
    // out, is some other installation's: it is counted for that one too,
    // so that this product's removal leaves it in place.
    if (existed && !counted && !wasGoing) IncrementSharedFileCount(target);
    IncrementSharedFileCount(target);
  }
  return {result, shared};
}

}  // namespace installer
