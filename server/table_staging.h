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
// from `definition`; returns 0. Sending: copies OUT/<name>.dbf whole into
// the record's snapshot and returns its record slot count (deleted records
// included), or -1 when the file does not exist. Table errors propagate.
std::int64_t PrepareTable(TClientData& record, std::string_view name, const tables::TableSchema* definition,
                          TableDirection direction);

using LogSink = std::function<void(const std::string&)>;

// Appends one received record to the open table. When a value does not
// convert or the record cannot be stored, logs the error's text, discards
// the record and returns false; records stored before stay.
bool WriteRecord(TClientData& record, const RecordValues& values, const LogSink& log);

// The next line of the snapshot, its values joined by the separator; nothing
// when the snapshot is exhausted. CLIENT and ARTICLE send their chosen
// columns, any other table every field.
std::optional<std::string> NextRecordLine(TClientData& record);

// Deletes ARTICLE.DBF, CLIENT.DBF and PRICE.DBF from the agent's OUT folder;
// missing or undeletable files are passed over.
void DeleteOfficeTables(const TClientData& record);

}  // namespace server
