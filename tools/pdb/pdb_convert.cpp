/*
 * Converts in both directions between a table file and a handheld database file. Going to the
 * handheld, all rows are encoded into a database in memory, which is written in one go at the end,
 * so a row that fails leaves no output. Going back, the whole database is read and its name
 * checked before the table is created; a later failure closes and deletes that table. Both
 * directions refuse an existing output path before doing anything else.
 */
#include "tools/pdb/pdb_convert.h"

#include "palm/palm_clock.h"
#include "palm/pdb_file.h"
#include "platform/file.h"
#include "tables/table.h"

namespace pdb_tool {

namespace {

void RefuseExisting(const std::string& path) {
  if (platform::FileExists(path)) throw Exception("\"" + path + "\" exists already; remove it first");
}

}  // namespace

void DbfToPdb(const conduit::HandheldDatabase& database, const std::string& dbfPath, const std::string& pdbPath) {
  RefuseExisting(pdbPath);
  palm::PdbDatabase db;
  db.name = std::string(database.name);
  db.type = db.creator = palm::FourCharCode("TRvk");
  db.creationDate = db.modificationDate = palm::PalmSecondsNow();

  tables::TDBaseTable table(dbfPath);
  table.Open();
  const conduit::ResolvedLayout layout(database.table, table);
  for (; !table.Eof(); table.Next()) {
    palm::PdbRecord record;
    try {
      conduit::EncodeRecordInto(layout, table, record.data);
    } catch (const Exception& e) {
      // The failing row is not in db.records yet, hence the plus one: with two rows stored, the
      // message says row 3.
      throw Exception("Row " + std::to_string(db.records.size() + 1) + " of \"" + dbfPath + "\": " + e.what());
    }
    // IDs run from 1 in row order and the seed below becomes the last one given: three rows get 1,
    // 2 and 3, and the seed is 3.
    record.uniqueId = static_cast<std::uint32_t>(db.records.size() + 1);
    db.records.push_back(std::move(record));
  }
  table.Close();
  db.uniqueIdSeed = static_cast<std::uint32_t>(db.records.size());
  palm::WritePdbFile(pdbPath, db);
}

void PdbToDbf(const conduit::HandheldDatabase& database, const std::string& pdbPath, const std::string& dbfPath) {
  RefuseExisting(dbfPath);
  const palm::PdbDatabase db = palm::ReadPdbFile(pdbPath);
  if (db.name != database.name)
    throw Exception("\"" + pdbPath + "\" holds the database \"" + db.name + "\", not \"" + std::string(database.name) +
                    "\"");

  tables::TDBaseTable table(dbfPath);
  table.SetFieldDefs(tables::Schema(database.table).fields);
  table.CreateTable();
  try {
    table.Open();
    const conduit::ResolvedLayout layout(database.table, table);
    const conduit::UploadFormat format;
    // The rows reach the file together, at the latest when the table closes.
    table.BeginBatch();
    for (std::size_t i = 0; i < db.records.size(); ++i) {
      table.Append();
      const std::vector<unsigned char>& data = db.records[i].data;
      try {
        conduit::DecodeRecord(layout, data.data(), data.size(), format, table);
      } catch (const Exception& e) {
        // Records count from 0, as DumpPdb numbers them, unlike the rows in DbfToPdb.
        throw Exception("Record " + std::to_string(i) + " of \"" + pdbPath + "\": " + e.what());
      }
      table.Post();
    }
    table.Close();
  } catch (...) {
    // A second error from closing is swallowed, so that the final throw passes on the first one.
    // The close comes before the removal because Windows generally won't delete a file that is
    // still open.
    try {
      table.Close();
    } catch (...) {
    }
    platform::RemoveFile(dbfPath);
    throw;
  }
}

}  // namespace pdb_tool
