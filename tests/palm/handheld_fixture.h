/*
 * Builds Palm databases in memory and drives the Sync Manager's calls on a handheld that is a
 * temporary folder. HandheldTest names the folder in the environment before the test body runs. A
 * test puts database files there, registers a conduit, opens a database, and reads or writes
 * records through the handle; Stored reads the file directly, so results can be checked without
 * the Sync Manager. The environment belongs to the whole process, so two such tests cannot run at
 * once in it.
 */
#pragma once
// A simulated handheld in a fresh folder, named to the Sync Manager and the
// HotSync log through the environment as the HotSync Manager stand-in does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "palm/handheld_image.h"
#include "palm/pdb_file.h"
#include "palm/sync_manager.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace palm_testing {

// Goes by length, so zero bytes survive, and Text gives the same string back.
inline std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
inline std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

inline palm::PdbRecord Record(const std::string& data, std::uint32_t uniqueId, std::uint8_t attributes = 0) {
  return palm::PdbRecord{attributes, uniqueId, Bytes(data)};
}

inline palm::PdbDatabase Database(const std::string& name, std::vector<palm::PdbRecord> records = {}) {
  palm::PdbDatabase db;
  db.name = name;
  db.type = palm::FourCharCode("DATA");
  db.creator = palm::FourCharCode("TRvk");
  db.records = std::move(records);
  // Keeps the seed at or above the highest ID present: records 3, 7 and 5 raise it to at least 7.
  for (const palm::PdbRecord& r : db.records) db.uniqueIdSeed = std::max(db.uniqueIdSeed, r.uniqueId);
  return db;
}

class HandheldTest : public ::testing::Test {
protected:
  HandheldTest() : image_(dir_.Path()) {
    platform::SetEnvironment(palm::kHandheldVariable, dir_.Path());
    // Clears fault rules inherited from the caller's environment, which could otherwise make calls
    // fail.
    platform::UnsetEnvironment(palm::kSyncFailVariable);
  }
  ~HandheldTest() override {
    // Zero means not registered. Unregistering comes before the variables go, while the handheld
    // is still named.
    if (conduit_) SyncUnRegisterConduit(conduit_);
    platform::UnsetEnvironment(palm::kHandheldVariable);
    platform::UnsetEnvironment(palm::kSyncFailVariable);
  }

  void Register() { ASSERT_EQ(SyncRegisterConduit(&conduit_), 0); }
  // The member is zeroed before the call, so the destructor does not unregister a second time,
  // whatever the call returns.
  std::int32_t UnRegister() { return SyncUnRegisterConduit(std::exchange(conduit_, 0)); }

  void Put(const palm::PdbDatabase& db) { palm::WritePdbFile(image_.DatabasePath(db.name), db); }
  palm::PdbDatabase Stored(const std::string& name) { return palm::ReadPdbFile(image_.DatabasePath(name)); }

  SyncDbHandle Open(const std::string& name, std::uint8_t mode) {
    SyncDbHandle handle = 0;
    EXPECT_EQ(SyncOpenDB(name.c_str(), 0, &handle, mode), 0) << name;
    return handle;
  }

  // Reads the record at `index`; the result code goes to `code`.
  std::string Read(SyncDbHandle db, std::uint16_t index, std::int32_t& code, SyncRawRecord* out = nullptr) {
    // The filler makes bytes that the call counts but does not write show up as 0xEE.
    std::vector<std::uint8_t> buffer(1024, 0xEE);
    SyncRawRecord record{};
    record.dbHandle = db;
    record.recordIndex = index;
    record.bufferSize = static_cast<std::uint32_t>(buffer.size());
    record.buffer = buffer.data();
    code = SyncReadRecordByIndex(&record);
    // The copied buffer pointer is dead once this returns; callers may use only the other fields.
    if (out) *out = record;
    return code == 0 ? std::string(buffer.begin(), buffer.begin() + record.recordLength) : std::string();
  }

  // Every record from index 0 up to the first 16387.
  std::vector<std::string> ReadAll(SyncDbHandle db) {
    std::vector<std::string> records;
    for (std::uint16_t i = 0;; ++i) {
      std::int32_t code = 0;
      std::string data = Read(db, i, code);
      if (code == kSyncErrNotFound) break;
      EXPECT_EQ(code, 0) << "index " << i;
      // Stops at an unexpected code too, or a lasting error would keep the loop going.
      if (code != 0) break;
      records.push_back(data);
    }
    return records;
  }

  // Writes `data` as the record `recordId` (0: a new one); returns the code.
  std::int32_t Write(SyncDbHandle db, const std::string& data, std::uint32_t recordId = 0,
                     SyncRawRecord* out = nullptr, std::uint8_t attributes = 0) {
    std::vector<std::uint8_t> buffer(data.begin(), data.end());
    buffer.resize(1024);
    SyncRawRecord record{};
    record.dbHandle = db;
    record.recordId = recordId;
    record.attributes = attributes;
    // The data's own length, not the padded buffer's: "abc" gives 3, with a bufferSize of 1024.
    record.recordLength = static_cast<std::uint32_t>(data.size());
    record.bufferSize = static_cast<std::uint32_t>(buffer.size());
    record.buffer = buffer.data();
    std::int32_t code = SyncWriteRec(&record);
    // Copied after the call, so the caller sees whatever it changed in the record.
    if (out) *out = record;
    return code;
  }

  testing_support::TempDir dir_;
  palm::HandheldImage image_;
  SyncConduitHandle conduit_ = 0;
};

}  // namespace palm_testing
