// A small conduit for testing the HotSync Manager stand-in: it copies the
// records of the handheld database "Source" into "Copy" (made or emptied
// first), shows progress, and writes one HotSync log entry.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "palm/conduit_entry.h"
#include "palm/hotsync_log.h"
#include "palm/sync_manager.h"

#ifdef _WIN32
#define CONDUIT_EXPORT extern "C"  // exported by test_conduit.def
#else
#define CONDUIT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

const char kName[] = "Test conduit";

// Carries the finished log text from a failed call up to OpenConduit, which catches it and writes
// it to the HotSync log.
struct SyncFailure {
  std::string text;
};

// A non-zero code ends the copy by exception. Code 5 from the purge of Copy, for example, gives
// the text "'SyncPurgeAllRecs(Copy)' returned: 5".
void Check(std::int32_t code, const char* call, const char* database) {
  if (code != 0) throw SyncFailure{"'" + std::string(call) + "(" + database + ")' returned: " + std::to_string(code)};
}

std::vector<std::vector<std::uint8_t>> ReadSource() {
  SyncDbHandle db = 0;
  Check(SyncOpenDB("Source", 0, &db, 0x90), "SyncOpenDB", "Source");
  std::vector<std::vector<std::uint8_t>> records;
  // One buffer serves for reading all records. A record longer than 1024 bytes is not cut short:
  // the read returns an error code and the copy fails.
  std::vector<std::uint8_t> buffer(1024);
  for (std::uint16_t index = 0;; ++index) {
    SyncRawRecord record{};
    record.dbHandle = db;
    record.recordIndex = index;
    record.bufferSize = static_cast<std::uint32_t>(buffer.size());
    record.buffer = buffer.data();
    std::int32_t code = SyncReadRecordByIndex(&record);
    // Running past the last record is the normal way out of the loop, so this code must be sorted
    // out before Check would turn it into a failure.
    if (code == kSyncErrNotFound) break;
    // Check throws on this code, so the database has to be closed first.
    if (code != 0) SyncCloseDB(db);
    Check(code, "SyncReadRecordByIndex", "Source");
    records.emplace_back(buffer.begin(), buffer.begin() + record.recordLength);
  }
  Check(SyncCloseDB(db), "SyncCloseDB", "Source");
  return records;
}

void WriteCopy(const std::vector<std::vector<std::uint8_t>>& records, ConduitProgressCallback progress) {
  SyncDbHandle db = 0;
  std::int32_t code = SyncOpenDB("Copy", 0, &db, 0xD0);
  // Only a missing database is created, and creating also opens it. After another error Check
  // throws, and an existing Copy is emptied so that old records do not mix with the new.
  if (code == kSyncErrNotFound) {
    SyncCreateDbRecord create{};
    create.creator = 0x5452766B;  // TRvk
    create.type = 0x5452766B;
    std::strcpy(create.name, "Copy");
    Check(SyncCreateDB(&create), "SyncCreateDB", "Copy");
    db = create.dbHandle;
  } else {
    Check(code, "SyncOpenDB", "Copy");
    Check(SyncPurgeAllRecs(db), "SyncPurgeAllRecs", "Copy");
  }
  std::string text = "Copying " + std::to_string(records.size()) + " records...";
  progress(text.c_str());
  SyncYieldCycles(1);
  for (const std::vector<std::uint8_t>& original : records) {
    std::vector<std::uint8_t> data = original;
    // The buffer is padded to 1024 bytes while recordLength keeps the original size, so the
    // padding is not part of the record. Nothing is cut off, as ReadSource yields no record above
    // 1024 bytes.
    data.resize(1024);
    SyncRawRecord record{};
    record.dbHandle = db;
    record.recordLength = static_cast<std::uint32_t>(original.size());
    record.bufferSize = static_cast<std::uint32_t>(data.size());
    record.buffer = data.data();
    code = SyncWriteRec(&record);
    if (code != 0) SyncCloseDB(db);
    Check(code, "SyncWriteRec", "Copy");
  }
  Check(SyncCloseDB(db), "SyncCloseDB", "Copy");
}

}  // namespace

CONDUIT_EXPORT std::int32_t CONDUIT_CALL GetConduitName(char* buffer, std::uint16_t size) {
  if (size == 0) return 0;
  std::memset(buffer, 0, size);
  // Copying at most size - 1 characters into the zeroed buffer keeps the last byte zero. With size
  // 5 the caller gets "Test".
  std::strncpy(buffer, kName, size - 1);
  return 0;
}

CONDUIT_EXPORT std::uint32_t CONDUIT_CALL GetConduitVersion() { return 0x0101; }

CONDUIT_EXPORT std::int32_t CONDUIT_CALL GetConduitInfo(std::int32_t infoType, void* input, void* output,
                                                        std::uint32_t* outputSize) {
  if (!output || !outputSize) return 1;
  // The name is answered before the size check because its buffer may have any length, while the
  // other answers are exactly 4 bytes.
  if (infoType == kConduitInfoName) return GetConduitName(static_cast<char*>(output), std::uint16_t(*outputSize));
  if (*outputSize != 4) return 2;
  std::uint32_t value = infoType == 1 ? 0x10000000u : infoType == 2 ? 1u : 0u;
  if (infoType > 2) return 3;
  std::memcpy(output, &value, 4);
  return 0;
}

CONDUIT_EXPORT std::int32_t CONDUIT_CALL OpenConduit(ConduitProgressCallback progress,
                                                     ConduitSyncProperties* properties) {
  SyncConduitHandle conduit = 0;
  // Without a registration there is nothing to undo or report, so the code goes straight back to
  // the caller. Later failures are logged and return -1.
  if (std::int32_t code = SyncRegisterConduit(&conduit)) return code;
  std::int32_t result = 0;
  try {
    SyncUserInfo user{};
    Check(SyncReadUserID(&user), "SyncReadUserID", "");
    std::string text = "Reading for " + std::string(user.name, user.nameLength) + "...";
    progress(text.c_str());
    SyncYieldCycles(1);
    std::vector<std::vector<std::uint8_t>> records = ReadSource();
    WriteCopy(records, progress);
    std::string done = "'Test' copied " + std::to_string(records.size()) + " records.";
    LogAddEntry(done.c_str(), kLogActivityOk, 1);
  } catch (const SyncFailure& failure) {
    LogAddEntry(failure.text.c_str(), kLogActivityError, 1);
    result = -1;
  }
  SyncUnRegisterConduit(conduit);
  return result;
}
