#include "conduit/download.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "conduit/encoded_rows.h"
#include "conduit/record_layout.h"
#include "conduit/sync_failure.h"
#include "platform/file.h"
#include "platform/file_lookup.h"
#include "platform/path.h"

namespace conduit {
namespace {

using tables::TableId;

// Rows come after those they refer to: groups before clients and articles, SALE before SALEDET. An
// exception ends the loop in DownloadPhase, so tables later in this list then keep their old
// records.
constexpr TableId kDownloadOrder[] = {TableId::CLNTGRP, TableId::ARTGRP,  TableId::FIRM,    TableId::CONSTANT,
                                      TableId::CLIENT,  TableId::ARTICLE, TableId::PRICE,   TableId::SALE,
                                      TableId::SALEDET, TableId::SALEPAY};

constexpr std::uint32_t kCreatorTRvk = 0x5452766B;  // 'TRvk'

// Hands back an open handle that the caller must close. The zeroed struct and the copy of at most
// size - 1 bytes keep the name 0-terminated.
void CreateHandheldDatabase(const std::string& name, SyncDbHandle& handle) {
  SyncCreateDbRecord create{};
  create.creator = kCreatorTRvk;
  create.flags = 0;  // a record database, no backup
  create.card = 0;
  // Handheld database names are at most 31 bytes; ours are far shorter.
  std::memcpy(create.name, name.data(), std::min(name.size(), sizeof create.name - 1));
  create.type = kCreatorTRvk;
  create.version = 0;
  CheckSync(SyncCreateDB(&create), "SyncCreateDB", name);
  handle = create.dbHandle;
}

// Every row the run would write is encoded first, so that a value the
// handheld cannot hold stops the run before its database loses a record.
EncodedRows EncodeRows(const HandheldDatabase& database, const ResolvedLayout& layout, tables::TDBaseTable& table) {
  EncodedRows rows;
  std::vector<unsigned char> bytes;
  bytes.reserve(kRecordBufferSize);
  std::uint32_t remaining = table.RecordCount();
  std::uint32_t row = 1;
  for (table.First(); !table.Eof() && remaining > 0; table.Next(), --remaining, ++row) {
    try {
      EncodeRecordInto(layout, table, bytes);
    } catch (const Exception& refused) {
      // A value out of range, or one the table cannot read: the log names
      // the row and the file the office has to mend.
      throw ERecordError(std::string(refused.what()) + " (row " + std::to_string(row) + " of " +
                         platform::FileNameOf(table.FileName()) + ")");
    }
    rows.Add(bytes);
  }
  return rows;
}

void WriteRows(const HandheldDatabase& database, const EncodedRows& rows, OpenDatabase& open,
               unsigned char* recordBuffer) {
  for (std::size_t row = 0; row < rows.Count(); ++row) {
    const std::span<const unsigned char> bytes = rows.At(row);
    if (!bytes.empty()) std::memcpy(recordBuffer, bytes.data(), bytes.size());
    SyncRawRecord record{};
    record.dbHandle = open.Handle();
    record.recordId = 0;  // a new record
    record.attributes = 0;
    record.category = 0;
    record.recordLength = static_cast<std::uint32_t>(bytes.size());
    record.bufferSize = kRecordBufferSize;
    record.buffer = recordBuffer;
    if (const std::int32_t code = SyncWriteRec(&record)) {
      open.CloseQuietly();
      throw ESyncError("SyncWriteRec", database.name, code);
    }
  }
}

void DownloadTable(const HandheldDatabase& database, tables::TDBaseTable& table, OpenDatabase& open,
                   const Progress& progress, unsigned char* recordBuffer) {
  const std::string component(database.component);
  progress.Show("Clearing " + component + " table...");
  table.Open();
  const EncodedRows rows = EncodeRows(database, ResolvedLayout(database.table, table), table);
  ClearHandheldDatabase(database.name);
  progress.Show("Loadig data to " + component + "...");
  CheckSync(open.Open(database.name, kOpenForWriting), "SyncOpenDB", database.name);
  WriteRows(database, rows, open, recordBuffer);
  open.Close();
  table.Close();
  platform::RemoveFile(table.FileName());
}

}  // namespace

void ClearHandheldDatabase(std::string_view name) {
  const std::string database(name);
  SyncDbHandle handle = 0;
  const std::int32_t code = SyncOpenDB(database.c_str(), 0, &handle, kOpenForWriting);
  // A new database is already empty, so only an existing one is purged. Both branches leave an
  // open handle for the close at the end.
  if (code == kSyncErrNotFound) {
    CreateHandheldDatabase(database, handle);
  } else {
    CheckSync(code, "SyncOpenDB", database);
    if (const std::int32_t purged = SyncPurgeAllRecs(handle)) {
      SyncCloseDB(handle);
      throw ESyncError("SyncPurgeAllRecs", database, purged);
    }
  }
  CheckSync(SyncCloseDB(handle), "SyncCloseDB", database);
}

void DownloadPhase(Tdm& dm, OpenDatabase& open, const Progress& progress, unsigned char* recordBuffer) {
  for (TableId id : kDownloadOrder) {
    tables::TDBaseTable& table = dm.Table(id);
    // The office may name the file in any letter case, as Windows allows.
    const std::vector<std::string> files =
        platform::FilesNamedIgnoringCase(dm.DownloadFolder(), tables::Schema(id).fileName);
    if (files.empty()) continue;
    table.SetFileName(files.front());
    // The result needs no null check, because it is the address of a database entry reached
    // through the table's layout.
    DownloadTable(*FindHandheldDatabaseForTable(id), table, open, progress, recordBuffer);
  }
}

}  // namespace conduit
