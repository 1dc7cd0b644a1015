/*
 * Turns a table file into the text lines a session uploads. ReadUploadTable finds the file's
 * flavour, picks the field order from the schema or the file, and joins each record's values with
 * the separator. HeaderLine then announces the table with the number of lines collected, so count
 * and content agree.
 */
#include "tools/handheld/upload_table.h"

#include "platform/exception.h"
#include "tables/language_driver.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tools/common/typed_value_text.h"

namespace handheld {
namespace {

constexpr char kSeparator = '\xB7';

// Both slash kinds end the folder part and only the last extension is cut: "in\A.B.dbf" gives
// "A.B". A name whose only dot comes first is kept whole.
std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The file's fields in the order they travel; -1 for a field the file lacks.
std::vector<int> TravellingFields(const tables::Table& table, const std::string& name) {
  std::vector<int> fields;
  if (const tables::TableSchema* schema = tables::FindSchema(name)) {
    for (const tables::FieldDef& field : schema->fields) fields.push_back(table.FieldIndex(field.name));
  } else {
    for (int i = 0; i < table.FieldCount(); ++i) fields.push_back(i);
  }
  return fields;
}

}  // namespace

UploadTable ReadUploadTable(const std::string& dbfPath) {
  UploadTable upload{BaseName(dbfPath), {}};
  // The flavour has to be known before the real opening, so the file is opened once just to read
  // its language driver mark.
  tables::Table probe(tables::Flavour::Server, dbfPath);
  probe.Open();
  const bool conduits = probe.LanguageDriver() == tables::kLanguageDriverOem866;
  probe.Close();

  tables::Table table(conduits ? tables::Flavour::Conduit : tables::Flavour::Server, dbfPath);
  table.Open();
  const std::vector<int> fields = TravellingFields(table, upload.name);
  for (long record = 1; !table.Eof(); table.Next(), ++record) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The separator is added before a missing field is skipped, so the field travels empty and
      // later values keep their place: fields 0, -1, 2 give "a··c".
      if (i) line += kSeparator;
      if (fields[i] < 0) continue;
      std::string value = tools::FieldText(table, fields[i]);
      // A separator inside a value would shift the columns after it, and a line break would split
      // the record in two.
      if (value.find_first_of("\xB7\r\n") != std::string::npos)
        throw Exception(dbfPath + ": record " + std::to_string(record) + ", field " + table.Field(fields[i]).name +
                        ": the value holds the separator byte 0xB7 or a line break and cannot be sent");
      line += value;
    }
    upload.records.push_back(std::move(line));
  }
  table.Close();
  if (upload.records.size() > kMaxRecords)
    throw Exception(dbfPath + " holds " + std::to_string(upload.records.size()) + " records; a table travels with at most " +
                    std::to_string(kMaxRecords) + " (the server takes the count as a 16-bit number)");
  return upload;
}

// The line comes without its LF, which Send adds; a table T with three records gives "T·3".
std::string HeaderLine(const UploadTable& table) {
  return table.name + kSeparator + std::to_string(table.records.size());
}

}  // namespace handheld
