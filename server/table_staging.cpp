/*
 * Carries records between a connection and the table files in its agent's folder. PrepareTable
 * must come first and sets up one of two ways. Receiving leaves an empty table open, which
 * WriteRecord fills and CommitReceived writes out; sending copies the file into a snapshot and
 * closes it, and NextRecordLine then works from memory alone. Both ways keep their state in the
 * connection's TClientData. Errors while preparing reach the caller as exceptions, but a record
 * that cannot be stored is logged and answered with false.
 */
#include "server/table_staging.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/path.h"
#include "server/ascii_text.h"
#include "server/errors.h"
#include "server/folder_paths.h"
#include "server/server_tables.h"
#include "server/texts.h"
#include "server/wire_field_text.h"
#include "tables/language_driver.h"

namespace server {
namespace {

std::string StagingFolder(const TClientData& record, std::string_view sub) {
  return record.agentFolder + std::string(sub) + kPathSeparator;
}

// Received files take the name as announced; the office names its files in
// upper case. Either is found in any case.
std::string DbfName(std::string_view table, const char* extension) {
  std::string name(table);
  return name.append(extension);
}

// Deletes an earlier received file, unless a connection still fills it:
// opening it fails then, as the table library opens its files for one owner.
// (Windows refuses to delete an open file anyway; elsewhere the check is ours.)
void RemoveReceived(const std::string& path) {
  // Opened only as a test: a failure here throws before the delete is reached. It is closed first,
  // since our own open handle could itself block the delete on Windows.
  platform::File(path, platform::File::Mode::OpenExisting).Close();
  platform::RemoveFile(path);
}

void PrepareReceived(TClientData& record, std::string_view name, const tables::TableSchema& definition) {
  ReceivingClaim::Refusal refusal;
  // The claim stays in this local until the table is open. If a step in between throws, its
  // destructor frees the table name, so a failed start does not leave the table busy for the next
  // attempt.
  std::optional<ReceivingClaim> claim = ReceivingClaim::Take(record.agentFolder, name, record.connectionNumber, refusal);
  if (refusal == ReceivingClaim::Refusal::Busy) throw ETableBusy(TableBusyText(name));
  if (refusal == ReceivingClaim::Refusal::Superseded) throw ETableBusy(TableSupersededText(name));
  std::string folder = StagingFolder(record, "IN");
  // Any earlier copy goes, whatever the case of its name.
  std::string file = DbfName(name, ".dbf");
  for (const std::string& old : FilesNamedIgnoringCase(folder, file)) RemoveReceived(old);
  tables::Table& table = *record.openTable;
  // CreateTable takes no arguments, so the file name and the fields must be set before it.
  table.SetFileName(folder + file);
  table.SetFieldDefs(definition.fields);
  table.CreateTable();
  // Held from now on, so that no other connection takes the file away
  // before the first record comes.
  table.Open();
  // From here the claim lives with the record and no longer ends with this call.
  record.receivingClaim = std::move(claim);
  record.currentTableName = std::string(name);
}

std::int64_t PrepareSent(TClientData& record, std::string_view name, const TornTableSink& torn) {
  std::vector<std::string> files = FilesNamedIgnoringCase(StagingFolder(record, "OUT"), DbfName(name, ".DBF"));
  if (files.empty()) return -1;
  tables::Table& table = *record.openTable;
  table.SetFileName(files.front());
  table.Open();
  if (table.TornTailBytes() > 0 && torn) torn(files.front(), table.TornTailBytes());
  std::int64_t slots = table.RecordCount();

  // Filled as a local and handed to the record only when complete, so a value that fails to
  // convert discards the partial copy.
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->fileName = platform::FileNameOf(files.front());
  for (int i = 0; i < table.FieldCount(); ++i) snapshot->fieldNames.push_back(table.Field(i).name);
  // The row number counts from 1 the rows visited and serves only the error text.
  for (std::size_t rowNumber = 1; !table.Eof(); table.Next(), ++rowNumber) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(table.FieldCount()));
    for (int i = 0; i < table.FieldCount(); ++i) {
      try {
        row.push_back(SentFieldText(table, i));
      } catch (const std::exception& error) {
        // The office learns which value to mend.
        throw tables::ETableError(std::string(error.what()) + " (" + snapshot->fileName + ", row " +
                                  std::to_string(rowNumber) + ", field " + table.Field(i).name + ")");
      }
    }
    snapshot->rows.push_back(std::move(row));
  }
  // Marks the snapshot as under way, so that the first NextRecordLine does not take it for a
  // finished one and rewind it.
  snapshot->active = true;
  table.Close();
  record.snapshot = std::move(snapshot);
  record.currentTableName = std::string(name);
  return slots;
}

// Throws rather than skipping a missing column: values on the wire are known by position only, so
// a gap would shift all that follow it.
int SnapshotField(const Snapshot& snapshot, std::string_view name) {
  for (size_t i = 0; i < snapshot.fieldNames.size(); ++i)
    if (EqualsIgnoringAsciiCase(snapshot.fieldNames[i], name)) return static_cast<int>(i);
  throw tables::ETableError("Field '" + std::string(name) + "' not found (" + snapshot.fileName + ")");
}

}  // namespace

std::int64_t PrepareTable(TClientData& record, std::string_view name, const tables::TableSchema* definition,
                          TableDirection direction, bool oemLabel, const TornTableSink& torn) {
  // Cleared before anything can throw, so that after a failure the record does not still name the
  // previous table.
  record.currentTableName.clear();
  FreeTables(record);
  record.openTable = std::make_unique<tables::Table>(tables::Flavour::Server);
  if (direction == TableDirection::Receiving) {
    if (!definition) throw tables::ETableError("No definition for table " + std::string(name));
    // Must precede PrepareReceived, which creates the file that gets this byte.
    if (oemLabel) record.openTable->SetCreatedLanguageDriver(tables::LanguageDriverForOem(platform::OemCodePage()));
    PrepareReceived(record, name, *definition);
    return 0;
  }
  return PrepareSent(record, name, torn);
}

bool WriteRecord(TClientData& record, const RecordValues& values, const LogSink& log) {
  if (!record.openTable) return false;
  tables::Table& table = *record.openTable;
  try {
    if (!table.Active()) table.Open();
    // The first record that finds no batch starts one, and the following records join it until it
    // is committed.
    if (!table.InBatch()) table.BeginBatch();
    table.Append();
    // Stops at the shorter of the two: a table of 35 fields gets values for its first 30 only. An
    // empty value is not set, so the field stays as Append left it.
    for (int i = 0; i < table.FieldCount() && static_cast<size_t>(i) < values.size(); ++i)
      if (!values[static_cast<size_t>(i)].empty()) SetFieldFromText(table, i, values[static_cast<size_t>(i)]);
    table.Post();
  } catch (const std::exception& error) {
    log(error.what());
    // Open itself may be what failed, and then there is no appended record to discard.
    if (table.Active()) table.Cancel();
    return false;
  }
  return true;
}

void CommitReceived(TClientData& record) {
  if (record.openTable) record.openTable->CommitBatch();
}

std::optional<std::string> NextRecordLine(TClientData& record) {
  if (!record.snapshot) return std::nullopt;
  Snapshot& snapshot = *record.snapshot;
  // A snapshot that has run out starts over at the next call. With two rows the calls give row 0,
  // row 1, nothing, then row 0 again.
  if (!snapshot.active) {
    snapshot.active = true;
    snapshot.current = 0;
  }
  if (snapshot.current >= snapshot.rows.size()) {
    snapshot.active = false;
    return std::nullopt;
  }

  std::vector<int> columns;
  const tables::TableSchema* schema = tables::FindSchema(record.currentTableName);
  // The name is compared exactly, so the chosen columns are sent only when the table was announced
  // in the schema's own spelling; in another letter case it goes out with every field.
  if (schema && schema->name == record.currentTableName && !schema->channel.sentFields.empty()) {
    for (std::string_view name : schema->channel.sentFields) columns.push_back(SnapshotField(snapshot, name));
  } else {
    for (size_t i = 0; i < snapshot.fieldNames.size(); ++i) columns.push_back(static_cast<int>(i));
  }

  const std::vector<std::string>& row = snapshot.rows[snapshot.current];
  std::string line;
  // The separator goes between values only, and an empty value keeps its place: "a", "" and "c"
  // give two separators in a row.
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += kFieldSeparator;
    line += row[static_cast<size_t>(columns[i])];
  }
  ++snapshot.current;
  return line;
}

// Where names differing only in case can exist side by side, all the matching files go.
void DeleteOfficeTables(const TClientData& record) {
  std::string folder = StagingFolder(record, "OUT");
  for (std::string_view name : kOfficeTables)
    for (const std::string& file : FilesNamedIgnoringCase(folder, DbfName(name, ".DBF"))) platform::RemoveFile(file);
}

}  // namespace server
