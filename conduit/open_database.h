#pragma once
// The one handheld database a sync run has open at a time, held where the
// run's clean-up can close it after a failure.
#include <cstdint>
#include <string>
#include <string_view>

#include "palm/sync_manager.h"

namespace conduit {

// SyncOpenDB modes: private records are always listed too.
inline constexpr std::uint8_t kOpenForReading = kSyncModeRead | kSyncModeShowSecret;                    // 0x90
inline constexpr std::uint8_t kOpenForWriting = kSyncModeRead | kSyncModeWrite | kSyncModeShowSecret;  // 0xD0

class OpenDatabase {
public:
  OpenDatabase() = default;
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;

  // SyncOpenDB on card 0; returns its code. On 0 the database is the one held.
  std::int32_t Open(std::string_view name, std::uint8_t mode);
  bool IsOpen() const { return handle_ != 0; }
  SyncDbHandle Handle() const { return handle_; }
  const std::string& Name() const { return name_; }

  // SyncCloseDB. None is held afterwards, whatever the result; a failure
  // raises ESyncError.
  void Close();
  // SyncCloseDB with its result ignored: leaving after another failure.
  void CloseQuietly() noexcept;

private:
  SyncDbHandle handle_ = 0;
  std::string name_;
};

}  // namespace conduit
