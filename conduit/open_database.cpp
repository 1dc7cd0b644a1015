/*
 * Keeps one handle from SyncOpenDB to SyncCloseDB; a failed open changes neither the handle nor
 * the name.
 */
#include "conduit/open_database.h"

#include <utility>

#include "conduit/sync_failure.h"

namespace conduit {

std::int32_t OpenDatabase::Open(std::string_view name, std::uint8_t mode) {
  std::string wanted(name);
  SyncDbHandle handle = 0;
  std::int32_t code = SyncOpenDB(wanted.c_str(), 0, &handle, mode);
  if (code == kSyncErrNone) {
    handle_ = handle;
    name_ = std::move(wanted);
  }
  return code;
}

void OpenDatabase::Close() {
  // The handle is cleared before the result is checked, so CloseQuietly does not close it again
  // after a failure.
  const std::int32_t code = SyncCloseDB(std::exchange(handle_, 0));
  CheckSync(code, "SyncCloseDB", name_);
}

void OpenDatabase::CloseQuietly() noexcept {
  if (IsOpen()) SyncCloseDB(std::exchange(handle_, 0));
}

}  // namespace conduit
