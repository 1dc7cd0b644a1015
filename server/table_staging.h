#pragma once
// Moving table data between the wire and the agent's folder: received tables
// go to a fresh file in IN, office tables are read from OUT.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/client_data.h"
#include "server/split_field.h"
#include "tables/schema.h"

namespace server {

enum class TableDirection { Receiving, Sending };

// Receiving: deletes IN/<name>.dbf if present and creates it anew, empty,
// from `definition`, and keeps it open for the records; returns 0. A file
// that another connection still holds open is left alone: that is an error,
// as on a system that cannot delete an open file. Sending: copies
// OUT/<name>.dbf whole into the record's snapshot and returns its record
// slot count (deleted records included), or -1 when the file does not
// exist; an office table whose last record is torn is read without it, and
// `torn` hears of it. A table that another connection is still receiving
// for the same agent is refused with ETableBusy, before any file is
// touched. Table errors propagate.
// `oemLabel` gives a received file the OEM page's language-driver byte
// instead of the ANSI page's; its text is OEM text either way.
using TornTableSink = std::function<void(const std::string& path, std::uint64_t tornBytes)>;
std::int64_t PrepareTable(TClientData& record, std::string_view name, const tables::TableSchema* definition,
                          TableDirection direction, bool oemLabel = false, const TornTableSink& torn = {});

using LogSink = std::function<void(const std::string&)>;

// Appends one received record to the open table. When a value does not
// convert or the record cannot be stored, logs the error's text, discards
// the record and returns false; records stored before stay. The record may
// wait in memory, with those of other lines that arrived with it, until
// CommitReceived or the table's close.
bool WriteRecord(TClientData& record, const RecordValues& values, const LogSink& log);

// Writes the received records that wait in memory to the file. The worker
// calls it before it may wait for the handheld, so that every record whose
// line was handled is in the file while nothing else happens. Table errors
// propagate.
void CommitReceived(TClientData& record);

// The next line of the snapshot, its values joined by the separator; nothing
// when the snapshot is exhausted. CLIENT and ARTICLE send their chosen
// columns, any other table every field.
std::optional<std::string> NextRecordLine(TClientData& record);

// Deletes ARTICLE.DBF, CLIENT.DBF and PRICE.DBF from the agent's OUT folder;
// missing or undeletable files are passed over.
void DeleteOfficeTables(const TClientData& record);

}  // namespace server
