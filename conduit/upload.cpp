#include "conduit/upload.h"

#include <algorithm>
#include <string>

#include "conduit/record_layout.h"
#include "conduit/sync_failure.h"

namespace conduit {
namespace {

constexpr std::string_view kCreatorPrefix = "TRvk_";

// The index is 16 bits wide: a handheld database never holds more records.
constexpr std::uint32_t kIndexLimit = 0x10000;

void UploadDatabase(const HandheldDatabase& database, tables::TDBaseTable& table, OpenDatabase& open,
                    const UploadFormat& format, unsigned char* recordBuffer) {
  table.CreateTable();
  table.Open();
  const ResolvedLayout layout(database.table, table);
  // One database is one batch: its rows reach the file together, at the
  // latest when the table closes (also after a failed read).
  table.BeginBatch();
  std::int32_t code = kSyncErrNone;
  for (std::uint32_t index = 0; index < kIndexLimit; ++index) {
    SyncRawRecord record{};
    record.dbHandle = open.Handle();
    record.recordIndex = static_cast<std::uint16_t>(index);
    record.bufferSize = kRecordBufferSize;
    record.buffer = recordBuffer;
    code = SyncReadRecordByIndex(&record);
    if (code != kSyncErrNone) break;
    // Only the bytes this record brought: the buffer still holds those of
    // earlier, longer records.
    const std::size_t size = std::min<std::size_t>(record.recordLength, kRecordBufferSize);
    table.Append();
    DecodeRecord(layout, recordBuffer, size, format, table);
    table.Post();
  }
  if (code != kSyncErrNone && code != kSyncErrNotFound) {
    open.CloseQuietly();
    throw ESyncError("SyncReadRecordByIndex", database.name, code);
  }
  open.Close();
  table.Close();
}

}  // namespace

void UploadPhase(Tdm& dm, OpenDatabase& open, const Progress& progress, const UploadFormat& format,
                 unsigned char* recordBuffer) {
  for (const HandheldDatabase& database : HandheldDatabases()) {
    const std::int32_t code = open.Open(database.name, kOpenForReading);
    if (code == kSyncErrNotFound) continue;
    CheckSync(code, "SyncOpenDB", database.name);
    progress.Show("Uploading " + std::string(database.name.substr(kCreatorPrefix.size())) + "...");
    UploadDatabase(database, dm.Table(database.table), open, format, recordBuffer);
  }
}

}  // namespace conduit
