#pragma once
// What the Sync Manager stand-in does behind its exported calls: one
// registered conduit at a time working on the simulated handheld named by
// the environment (handheld_image.h). Each method returns the call's result
// code. An opened database is read from its file whole; a changed one is
// written back when it is closed, or when the conduit unregisters with it
// still open (the handheld keeps what was written to it either way).
//
// Failures that a code alone cannot explain (a corrupt file, a file system
// error, a missing handheld) are also described on standard error.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/fault_plan.h"
#include "palm/handheld_image.h"
#include "palm/pdb_format.h"
#include "palm/record_store.h"
#include "palm/sync_manager.h"

namespace palm {

class SyncSession {
public:
  std::int32_t Register(SyncConduitHandle* handle);
  std::int32_t UnRegister(SyncConduitHandle handle);
  std::int32_t ReadUserId(SyncUserInfo* user);
  std::int32_t OpenDb(const char* name, std::int32_t card, SyncDbHandle* handle, std::uint8_t mode);
  std::int32_t CreateDb(SyncCreateDbRecord* create);
  std::int32_t PurgeAllRecords(SyncDbHandle handle);
  std::int32_t ReadRecordByIndex(SyncRawRecord* record);
  std::int32_t WriteRecord(SyncRawRecord* record);
  std::int32_t CloseDb(SyncDbHandle handle);
  std::int32_t YieldCycles();

  // Counts one use of `call`; the code an injected fault makes it return.
  std::optional<std::int32_t> InjectedFault(std::string_view call) { return faults_.Use(call); }

private:
  struct OpenDatabase {
    std::string path;
    PdbDatabase database;  // all but the records
    RecordStore records;
    std::uint8_t mode = 0;
    bool changed = false;
    // Kept so that reading by index and adding records cost the same
    // however many records the database has.
    std::uint32_t highestId = 0;          // the seed or the largest unique ID, whichever is larger
    std::vector<std::size_t> visible;     // positions of the records the conduit may see
    bool visibleKnown = false;
  };

  OpenDatabase* Find(SyncDbHandle handle);
  static const PdbRecordView* RecordAtIndex(OpenDatabase& open, std::uint16_t index);
  // Every change of an open database's records goes through here: it is
  // written back at the end, and the visible records are listed anew.
  static void MarkChanged(OpenDatabase& open);
  std::int32_t Admit(const std::string& path, PdbDatabase database, RecordStore records, std::uint8_t mode,
                     bool changed, SyncDbHandle* handle);
  void WriteBack(OpenDatabase& open);
  // Keeps the larger block of a file's bytes for the next read.
  void Recycle(std::vector<unsigned char> bytes);

  static constexpr std::size_t kMaxOpenDatabases = 16;
  static constexpr SyncConduitHandle kConduitHandle = 1;

  bool registered_ = false;
  HandheldImage image_{""};
  platform::FaultPlan faults_;
  std::map<SyncDbHandle, OpenDatabase> open_;
  // Room kept between calls, so that reading and writing whole files does
  // not ask the system for fresh memory each time.
  std::vector<unsigned char> spareBytes_;
  std::vector<unsigned char> writeRoom_;
};

// Writes "Sync Manager: <message>" to standard error.
void ReportSyncProblem(const std::string& message);

}  // namespace palm
