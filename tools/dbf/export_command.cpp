/*
 * Copies the records of a table to a CSV file, below a first row of field names that the import
 * command can match to fields again. The table is opened before the CSV file is truncated, so an
 * unreadable table leaves an old CSV file as it was.
 */
#include <fstream>
#include <ostream>
#include <vector>

#include "platform/console_text.h"
#include "platform/exception.h"
#include "tables/table.h"
#include "tools/common/csv.h"
#include "tools/common/typed_value_text.h"
#include "tools/dbf/commands.h"

namespace dbf_tool {

int Export(const std::string& file, const std::string& csv, FlavourOption flavourOption, std::ostream& out) {
  tables::Table table(ReadingFlavour(file, flavourOption), file);
  table.Open();
  std::ofstream to(csv, std::ios::binary | std::ios::trunc);
  if (!to) throw Exception("cannot write the CSV file \"" + csv + "\"");
  std::vector<std::string> row;
  for (int i = 0; i < table.FieldCount(); ++i) row.push_back(table.Field(i).name);
  tools::WriteCsvRow(to, row);
  long rows = 0;
  for (; !table.Eof(); table.Next(), ++rows) {
    row.clear();
    for (int i = 0; i < table.FieldCount(); ++i) row.push_back(platform::AnsiToUserText(tools::FieldText(table, i)));
    tools::WriteCsvRow(to, row);
  }
  table.Close();
  to.close();
  // Failed writes only set the stream's state; checking after close also covers the last flush.
  if (!to) throw Exception("cannot write the CSV file \"" + csv + "\"");
  out << "wrote " << rows << " records to " << csv << "\n";
  return 0;
}

}  // namespace dbf_tool
