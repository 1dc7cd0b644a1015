/*
 * Prints a table file for inspection: first the header as stored, then the field list, then the
 * records that the table class steps through. The flavour is settled first, because the table
 * needs it to interpret the file. ReadingFlavour, which makes that choice from the header, also
 * serves the export command.
 */
#include <cstdio>
#include <iomanip>
#include <ostream>

#include "platform/codepage.h"
#include "platform/console_text.h"
#include "platform/file.h"
#include "tables/dbf_format.h"
#include "tables/language_driver.h"
#include "tables/table.h"
#include "tools/common/typed_value_text.h"
#include "tools/dbf/commands.h"

namespace dbf_tool {

tables::Flavour ReadingFlavour(const std::string& file, FlavourOption flavour) {
  // A flavour that was asked for wins without opening the file.
  if (flavour) return *flavour;
  platform::File probe(file, platform::File::Mode::OpenExisting);
  char head[tables::kHeaderSize] = {};
  probe.ReadAt(0, head, sizeof head);
  return tables::ReadHeader(head).languageDriver == tables::kLanguageDriverOem866 ? tables::Flavour::Conduit
                                                                                 : tables::Flavour::Server;
}

namespace {

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

}  // namespace

int Dump(const std::string& file, FlavourOption flavourOption, std::ostream& out) {
  tables::Flavour flavour = ReadingFlavour(file, flavourOption);
  // The header as stored, before the table interprets it.
  tables::DbfHeader header;
  {
    // Lives in its own block so that this handle is gone before the table opens the same file.
    platform::File raw(file, platform::File::Mode::OpenExisting);
    char head[tables::kHeaderSize] = {};
    raw.ReadAt(0, head, sizeof head);
    header = tables::ReadHeader(head);
  }
  tables::Table table(flavour, file);
  table.Open();

  int codePage = tables::CodePageOfLanguageDriver(header.languageDriver);
  out << "file " << file << " (read as the " << (flavour == tables::Flavour::Conduit ? "conduit" : "exchange server")
      << " reads it)\n";
  // The year is stored as an offset from 1900, so 124 prints as 2024. The fill character stays set
  // until changed, while setw lasts for one item; that is why the fill goes back to a blank but
  // the width is repeated.
  out << "version " << Hex(header.version) << ", last update " << std::setfill('0') << std::setw(2)
      << int(header.day) << "." << std::setw(2) << int(header.month) << "." << 1900 + header.year
      << std::setfill(' ') << ", " << header.recordCount << " record slots, header length " << header.headerLength
      << ", record length " << header.recordLength << ", language driver " << Hex(header.languageDriver);
  // Zero stands for a language driver without a known code page.
  if (codePage) out << " (code page " << codePage << ")";
  out << "\n" << table.FieldCount() << " fields:\n";
  for (int i = 0; i < table.FieldCount(); ++i) {
    const tables::TableField& f = table.Field(i);
    out << "  " << std::setw(2) << i + 1 << "  " << std::left << std::setw(11) << f.name << std::right << " " << f.type
        << " " << std::setw(3) << f.width << "." << f.decimals << "  " << KindName(f.kind) << "\n";
  }
  out << "records:\n";
  long shown = 0;
  for (; !table.Eof(); table.Next()) {
    // Numbers the records shown, which need not match their slots in the file.
    out << "  " << ++shown << ":";
    for (int i = 0; i < table.FieldCount(); ++i)
      out << (i ? " | " : " ") << table.Field(i).name << "=" << platform::AnsiToTerminal(tools::FieldText(table, i));
    out << "\n";
  }
  out << shown << " live records shown\n";
  table.Close();
  return 0;
}

}  // namespace dbf_tool
