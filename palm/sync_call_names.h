#pragma once
// The Sync Manager calls that fault rules may name.
#include <array>
#include <string_view>

namespace palm {

inline constexpr std::array<std::string_view, 10> kSyncCallNames = {
    "SyncRegisterConduit", "SyncUnRegisterConduit", "SyncReadUserID", "SyncOpenDB",  "SyncCreateDB",
    "SyncPurgeAllRecs", "SyncReadRecordByIndex", "SyncWriteRec", "SyncCloseDB", "SyncYieldCycles",
};

}  // namespace palm
