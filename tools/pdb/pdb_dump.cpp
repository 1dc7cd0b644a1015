/*
 * Prints a handheld database file as text: first the header, then each record's attributes and
 * bytes. The file is read completely before the first line goes out, so one that cannot be read
 * produces no partial listing. When the database's name is a known handheld name, a Decoder also
 * turns each record into a row of a temporary table and prints its fields. That table serves only
 * as a place to decode into; its file is gone once the dump is over.
 */
#include "tools/pdb/pdb_dump.h"

#include <cinttypes>
#include <memory>
#include <optional>

#include "conduit/record_layout.h"
#include "palm/palm_clock.h"
#include "palm/pdb_file.h"
#include "platform/console_text.h"
#include "tables/table.h"
#include "tools/pdb/handheld_table.h"
#include "tools/pdb/scratch_file.h"

namespace pdb_tool {

namespace {

// The result is cut to 159 characters, so this is for short pieces of bounded length; names and
// field texts are joined as strings instead.
std::string Format(const char* pattern, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

std::string DateText(std::uint32_t seconds) {
  return palm::FormatDateTime(palm::LocalDateTimeFromPalmSeconds(seconds)) + Format(" (%" PRIu32 ")", seconds);
}

std::string DatabaseAttributes(std::uint16_t attributes) {
  static const struct {
    std::uint16_t bit;
    const char* name;
  } names[] = {{0x0002, "read-only"}, {0x0004, "appInfo dirty"}, {0x0008, "backup"},
               {0x0010, "install newer"}, {0x0020, "reset after install"}, {0x0040, "copy prevention"},
               {0x0100, "hidden"}, {0x8000, "open"}};
  std::string text = Format("0x%04X", attributes);
  // Bits without a name here still show in the hex number: 0x000A gives "0x000A read-only backup",
  // while 0x0001 gives only "0x0001".
  for (const auto& n : names)
    if (attributes & n.bit) text += std::string(" ") + n.name;
  return text;
}

std::string RecordAttributes(std::uint8_t attributes) {
  // Only the upper four bits are flags. The lower four hold the category, which DumpPdb prints by
  // itself, so a byte of 0x43 appears here as 0x40.
  std::string text = Format("0x%02X", attributes & 0xF0);
  if (attributes & palm::kRecordDelete) text += " delete";
  if (attributes & palm::kRecordDirty) text += " dirty";
  if (attributes & palm::kRecordBusy) text += " busy";
  if (attributes & palm::kRecordSecret) text += " secret";
  return text;
}

void HexLines(std::FILE* out, const std::vector<unsigned char>& bytes) {
  // Twenty bytes make two lines, at 0000 and 0010; empty input prints nothing.
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    std::string hex, ascii;
    for (std::size_t i = at; i < at + 16; ++i) {
      if (i < bytes.size()) {
        hex += Format("%02X ", bytes[i]);
        // Control characters, 0x7F and everything above become dots, which keeps the column plain
        // ASCII whatever code page the bytes are in.
        ascii += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
      } else {
        // Three blanks stand in for each missing byte, so the text column of a short last line
        // stays aligned.
        hex += "   ";
      }
    }
    std::fprintf(out, "  %04zX  %s |%s|\n", at, hex.c_str(), ascii.c_str());
  }
}

std::string FieldValue(const tables::Table& row, int index) {
  const tables::TableField& field = row.Field(index);
  switch (field.kind) {
    case tables::FieldKind::Text: {
      // The quotes show where a text starts and ends; an empty one prints as "" and not as
      // "(empty)".
      std::string quoted(1, '"');
      quoted += row.AsString(index);
      quoted += '"';
      return quoted;
    }
    case tables::FieldKind::Logical:
      return row.IsNull(index) ? "(empty)" : row.AsBoolean(index) ? "true" : "false";
    case tables::FieldKind::Date:
    case tables::FieldKind::DateTime: {
      if (row.IsNull(index)) return "(empty)";
      tables::Date d = row.AsDate(index);
      // A DateTime field shows its date only, in the same form as a Date.
      return Format("%04d-%02d-%02d", d.year, d.month, d.day);
    }
    default:
      return row.IsNull(index) ? "(empty)" : row.AsString(index);
  }
}

// A table of the database's fields that receives each record in turn, never posted.
class Decoder {
public:
  explicit Decoder(const conduit::HandheldDatabase& database)
      : database_(database), file_(".DBF"), row_(file_.Path()) {
    row_.SetFieldDefs(tables::Schema(database.table).fields);
    row_.CreateTable();
    row_.Open();
  }
  // An exception leaving a destructor would end the program, so a failed close is ignored.
  ~Decoder() {
    try {
      row_.Close();
    } catch (...) {
    }
  }

  // Each record gets a freshly appended row, which Cancel drops again whether decoding worked or
  // not, so no values carry over into the next record.
  void Show(std::FILE* out, const std::vector<unsigned char>& data) {
    row_.Append();
    try {
      // The whole record is decoded before the first field is printed: a bad one gives a single
      // line with the reason instead of some of its fields, and the dump goes on.
      conduit::DecodeRecord(database_.table, data.data(), data.size(), conduit::UploadFormat(), row_);
      for (int i = 0; i < row_.FieldCount(); ++i)
        platform::WriteAnsiLine(out, "  " + row_.Field(i).name + " = " + FieldValue(row_, i));
    } catch (const std::exception& e) {
      platform::WriteAnsiLine(out, std::string("  (cannot be decoded: ") + e.what() + ")");
    }
    row_.Cancel();
  }

private:
  const conduit::HandheldDatabase& database_;
  // Must stay declared before row_: the table is built from this path, and members are destroyed
  // in reverse order, so the file is removed only after the table is gone.
  ScratchFile file_;
  tables::TDBaseTable row_;
};

}  // namespace

void DumpPdb(const std::string& path, std::FILE* out) {
  const palm::PdbDatabase db = palm::ReadPdbFile(path);
  platform::WriteAnsiLine(out, "Name: " + db.name);
  platform::WriteAnsiLine(out, "Attributes: " + DatabaseAttributes(db.attributes));
  std::fprintf(out, "Version: %u\n", db.version);
  std::fprintf(out, "Created: %s\n", DateText(db.creationDate).c_str());
  std::fprintf(out, "Modified: %s\n", DateText(db.modificationDate).c_str());
  // A date of zero means no backup was made and is not converted.
  std::fprintf(out, "Backed up: %s\n", db.backupDate ? DateText(db.backupDate).c_str() : "never");
  std::fprintf(out, "Modification number: %" PRIu32 "\n", db.modificationNumber);
  platform::WriteAnsiLine(out, "Type: " + palm::FourCharText(db.type));
  platform::WriteAnsiLine(out, "Creator: " + palm::FourCharText(db.creator));
  std::fprintf(out, "Unique ID seed: %" PRIu32 "\n", db.uniqueIdSeed);
  std::fprintf(out, "AppInfo: %zu bytes\n", db.appInfo.size());
  HexLines(out, db.appInfo);
  std::fprintf(out, "SortInfo: %zu bytes\n", db.sortInfo.size());
  HexLines(out, db.sortInfo);
  std::fprintf(out, "Records: %zu\n", db.records.size());

  // Stays empty for a database of another name, whose records then appear as hex only; no
  // temporary table is made for it.
  std::optional<Decoder> decoder;
  if (const conduit::HandheldDatabase* database = conduit::FindHandheldDatabase(db.name)) decoder.emplace(*database);
  for (std::size_t i = 0; i < db.records.size(); ++i) {
    const palm::PdbRecord& r = db.records[i];
    std::fprintf(out, "Record %zu: unique ID %" PRIu32 ", attributes %s, category %d, %zu bytes\n", i, r.uniqueId,
                 RecordAttributes(r.attributes).c_str(), r.attributes & palm::kRecordCategoryMask, r.data.size());
    HexLines(out, r.data);
    if (decoder) decoder->Show(out, r.data);
  }
  std::fflush(out);
}

}  // namespace pdb_tool
