// dbf check: an office table read as each program will read it, with every
// problem listed beside what the program will do about it.
#include <ostream>
#include <string>
#include <vector>

#include "conduit/record_layout.h"
#include "platform/codepage.h"
#include "platform/console_text.h"
#include "platform/file.h"
#include "platform/host_locale.h"
#include "platform/path.h"
#include "server/wire_field_text.h"
#include "tables/dbf_format.h"
#include "tables/language_driver.h"
#include "tables/table.h"
#include "tools/dbf/commands.h"

namespace dbf_tool {
namespace {

using tables::FieldKind;

// Prints each problem as it is found and keeps the count that decides the exit code of Check.
// `what` is converted from the ANSI page because it may quote names and values of the table;
// `outcome` is printed as it stands.
struct Report {
  std::ostream& out;
  long problems = 0;
  void Problem(const char* program, const std::string& what, const std::string& outcome) {
    ++problems;
    out << program << ": " << platform::AnsiToTerminal(what) << "\n    then: " << outcome << "\n";
  }
};

// Shows the low byte only, always as two digits: 0x26 gives 2 from the upper four bits and 6 from
// the lower.
std::string Hex(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[(value >> 4) & 15] + kDigits[value & 15];
}

// Which page the text bytes of the table look like, as far as Cyrillic tells:
// 866 keeps its letters in 0x80-0xAF (and 0xE0-0xF1), 1251 in 0xC0-0xFF.
enum class TextLooks { Unknown, Oem, Ansi };

// The text fields' bytes as stored, straight from the file: a conversion
// would lose the letters the other page lacks.
TextLooks LookOfText(const tables::Table& table, const std::string& file) {
  platform::File raw(file, platform::File::Mode::OpenExisting);
  std::string bytes(static_cast<std::size_t>(raw.Size()), '\0');
  // ReadAt may return fewer bytes than asked for; cutting the buffer to that number keeps the
  // loops below within what was read.
  bytes.resize(raw.ReadAt(0, bytes.data(), bytes.size()));
  if (bytes.size() < static_cast<std::size_t>(tables::kHeaderSize)) return TextLooks::Unknown;
  const tables::DbfHeader header = tables::ReadHeader(bytes.data());
  long oem = 0, ansi = 0;
  // Steps through the records by the lengths in the file's own header. A record length of 0 would
  // never advance, and a last record cut short is left out. The deletion mark is not looked at, so
  // deleted records count as well.
  for (std::size_t at = header.headerLength; header.recordLength > 0 && at + header.recordLength <= bytes.size() &&
                                             bytes[at] != tables::kEndOfFile;
       at += header.recordLength) {
    for (int i = 0; i < table.FieldCount(); ++i) {
      const tables::TableField& field = table.Field(i);
      if (field.kind != FieldKind::Text) continue;
      for (int k = 0; k < field.width; ++k) {
        unsigned char c = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(field.offset + k)]);
        if (c >= 0x80 && c <= 0xAF) ++oem;
        // 0xE0-0xF1 counts for neither side, because both pages keep letters there. Only bytes
        // that are Cyrillic letters in one page and not in the other give a vote.
        if ((c >= 0xC0 && c <= 0xDF) || c >= 0xF2) ++ansi;
      }
    }
  }
  // A tie, which includes text without any such letters, gives no verdict, and CheckLabel then
  // stays silent.
  if (oem == ansi) return TextLooks::Unknown;
  return oem > ansi ? TextLooks::Oem : TextLooks::Ansi;
}

std::string PageName(int codePage) {
  if (codePage == 0) return "no code page";
  return "code page " + std::to_string(codePage);
}

// The page each program converts the file's text from.
int ConduitReadsAs(std::uint8_t languageDriver) {
  // The label counts only when it names the ANSI page; with any other label, or none, the text is
  // taken as OEM.
  int labelled = tables::CodePageOfLanguageDriver(languageDriver);
  return labelled == platform::AnsiCodePage() ? labelled : platform::OemCodePage();
}
int ServerReadsAs(std::uint8_t languageDriver) {
  int labelled = tables::CodePageOfLanguageDriver(languageDriver);
  // Here the fallback is the other way round: a label that names no page, or a page without a map
  // to ANSI, leaves the text taken as ANSI.
  return labelled == 0 || !platform::CodePageToAnsiMap(labelled) ? platform::AnsiCodePage() : labelled;
}

// Compares the page the text looks like with the page the program will use. Take 866 and 1251 as
// the OEM and ANSI pages, and a file whose label names no page, with 30 bytes voting OEM and 4
// voting ANSI. It looks like 866: the conduit reads it as 866 and nothing is reported, the server
// reads it as 1251 and a problem is. The callers have closed the table by now, so its field list
// and label must outlive Close.
void CheckLabel(Report& report, const char* program, const tables::Table& table, const std::string& file,
                int readsAs) {
  TextLooks looks = LookOfText(table, file);
  const int ansi = platform::AnsiCodePage(), oem = platform::OemCodePage();
  int looksAs = looks == TextLooks::Oem ? oem : looks == TextLooks::Ansi ? ansi : 0;
  if (looksAs == 0 || looksAs == readsAs) return;
  const std::uint8_t label = table.LanguageDriver();
  report.Problem(program,
                 "the label " + Hex(label) + " (" + PageName(tables::CodePageOfLanguageDriver(label)) +
                     ") and the text disagree: the text looks like code page " + std::to_string(looksAs) +
                     ", the " + program + " reads it as code page " + std::to_string(readsAs),
                 "every Cyrillic letter reaches the handheld garbled; label the file " +
                     Hex(tables::LanguageDriverForOem(oem)) + " over " + std::to_string(oem) + " text, or " +
                     Hex(tables::LanguageDriverFor(ansi, platform::HostLanguage())) + " over " + std::to_string(ansi) + " text");
}

// Whether a stored column type can serve the wanted kind. The conduit alone also takes a logical
// from a numeric column, provided it has no decimals: N 1.0 fits, N 1.1 does not.
bool KindFits(FieldKind wanted, const tables::TableField& stored, bool conduit) {
  switch (wanted) {
    case FieldKind::Integer:
    case FieldKind::Float: return stored.type == 'N' || stored.type == 'F';
    case FieldKind::Date:
    case FieldKind::DateTime: return stored.type == 'D';
    case FieldKind::Logical: return stored.type == 'L' || (conduit && stored.type == 'N' && stored.decimals == 0);
    case FieldKind::Text: return stored.type == 'C';
  }
  // Reached only by a kind without a case above, which fits no column.
  return false;
}

// Looks fields up by name, so their order and any extra columns do not matter here; CheckServer
// tests the order itself.
void CheckFields(Report& report, const char* program, const tables::Table& table,
                 const std::vector<tables::FieldDef>& wanted, bool conduit, const std::string& outcome) {
  for (const tables::FieldDef& field : wanted) {
    int index = table.FieldIndex(field.name);
    if (index < 0) {
      report.Problem(program, "field " + std::string(field.name) + " is missing", outcome);
    } else if (!KindFits(field.kind, table.Field(index), conduit)) {
      const tables::TableField& stored = table.Field(index);
      report.Problem(program,
                     "field " + stored.name + " is " + std::string(1, stored.type) + " " + std::to_string(stored.width) +
                         "." + std::to_string(stored.decimals) + ", not " + KindName(field.kind),
                     outcome);
    }
  }
}

// Problems of single rows: the first few in full, then how many more.
class RowProblems {
public:
  RowProblems(Report& report, const char* program, const char* outcome)
      : report_(report), program_(program), outcome_(outcome) {}
  // The first five go through Report, which counts them; later ones are only counted here until
  // Finish.
  void Add(const std::string& what) {
    if (++count_ <= kShown) report_.Problem(program_, what, outcome_);
  }
  void Finish() {
    if (count_ <= kShown) return;
    // Adds just the rows Problem has not counted yet. With 8 bad rows, 5 were counted as they were
    // printed and 3 are added here. Finish must therefore run once, after the last Add.
    report_.problems += count_ - kShown;
    report_.out << program_ << ": and " << count_ - kShown << " more rows like these\n";
  }

private:
  static constexpr long kShown = 5;
  Report& report_;
  const char* program_;
  const char* outcome_;
  long count_ = 0;
};

// Finds the id by comparing names, since a schema is handed around here without its id. The bound
// of 10 must follow the number of tables.
tables::TableId IdOf(const tables::TableSchema& schema) {
  for (int id = 0; id < 10; ++id)
    if (tables::Schema(static_cast<tables::TableId>(id)).name == schema.name) return static_cast<tables::TableId>(id);
  return tables::TableId::CONSTANT;
}

const char kConduitStops[] = "the HotSync stops at this table, its handheld database untouched, the file kept";
const char kServerStops[] = "the exchange ends at this table without a reply; the tables before it were sent";

// Goes through the stages in the order the file has to pass them: opening, fields, rows, text. A
// table that does not open is reported once, and the rest is left out because there is nothing to
// read.
void CheckConduit(Report& report, const tables::TableSchema& schema, const std::string& file) {
  tables::TDBaseTable table(file);
  try {
    table.Open();
  } catch (const std::exception& refused) {
    report.Problem("conduit", refused.what(), kConduitStops);
    return;
  }
  CheckFields(report, "conduit", table, {schema.fields.begin(), schema.fields.end()}, true,
              "the rows that need it stop the HotSync at this table");
  // Every row as the download encodes it: ranges, dates, unreadable values.
  const conduit::ResolvedLayout layout(IdOf(schema), table);
  std::vector<unsigned char> record;
  RowProblems rows(report, "conduit", kConduitStops);
  long row = 1;
  for (table.First(); !table.Eof(); table.Next(), ++row) {
    try {
      // The encoded bytes are not used; what matters is whether encoding throws. The buffer is
      // declared outside the loop and handed in again for each row.
      conduit::EncodeRecordInto(layout, table, record);
    } catch (const std::exception& refused) {
      // A missing field is told once, above.
      if (std::string(refused.what()).find("' not found") == std::string::npos)
        rows.Add(std::string(refused.what()) + " (row " + std::to_string(row) + ")");
    }
  }
  rows.Finish();
  table.Close();  // the file is read once more, byte for byte
  CheckLabel(report, "conduit", table, file, ConduitReadsAs(table.LanguageDriver()));
}

void CheckServer(Report& report, const tables::TableSchema& schema, const std::string& file) {
  tables::Table table(tables::Flavour::Server, file);
  try {
    table.Open();
  } catch (const std::exception& refused) {
    report.Problem("server", refused.what(), kServerStops);
    return;
  }
  std::vector<tables::FieldDef> sent;
  for (const tables::FieldDef& field : schema.fields) {
    // An empty list of sent fields means that all of them are sent.
    bool named = schema.channel.sentFields.empty();
    for (std::string_view name : schema.channel.sentFields) named = named || name == field.name;
    if (named) sent.push_back(field);
  }
  CheckFields(report, "server", table, sent, false, kServerStops);
  if (schema.channel.sentFields.empty()) {
    // Every field goes out in file order: the handheld takes them by place.
    bool inOrder = table.FieldCount() == static_cast<int>(schema.fields.size());
    // `inOrder` in the condition stops at the first difference. It also keeps the index within the
    // schema's fields, since the loop does not start when the two counts differ.
    for (int i = 0; inOrder && i < table.FieldCount(); ++i) inOrder = table.Field(i).name == schema.fields[i].name;
    if (!inOrder) {
      std::string order;
      for (const tables::FieldDef& field : schema.fields) order += (order.empty() ? "" : ", ") + std::string(field.name);
      report.Problem("server", "the fields are not exactly " + order + " in this order",
                     "the server sends every field in file order, and the handheld takes each value by its place");
    }
  }
  RowProblems rows(report, "server", kServerStops);
  long row = 1;
  for (table.First(); !table.Eof(); table.Next(), ++row) {
    for (int i = 0; i < table.FieldCount(); ++i) {
      try {
        // Only a throw matters, the text is dropped. The try stands inside the field loop, so one
        // bad value does not hide others in the same row.
        server::SentFieldText(table, i);
      } catch (const std::exception& refused) {
        rows.Add(std::string(refused.what()) + " (row " + std::to_string(row) + ", field " + table.Field(i).name + ")");
      }
    }
  }
  rows.Finish();
  table.Close();
  CheckLabel(report, "server", table, file, ServerReadsAs(table.LanguageDriver()));
}

}  // namespace

// An empty `forProgram` means both programs, but the server only for tables it sends. An unknown
// table name or a missing file throws before anything is printed.
int Check(const std::string& tableName, const std::string& file, const std::string& forProgram, std::ostream& out) {
  const tables::TableSchema& schema = RequireTable(tableName);
  if (!platform::FileExists(file)) throw Exception("cannot find " + file);
  Report report{out};
  const bool conduit = forProgram.empty() || forProgram == "conduit";
  const bool server = (forProgram.empty() && schema.channel.serverSends) || forProgram == "server";
  out << platform::AnsiToTerminal(platform::FileNameOf(file)) << " as " << schema.name << ":\n";
  if (conduit) CheckConduit(report, schema, file);
  if (server) {
    // Only an explicit request for the server gets here with a table it does not send. That counts
    // as a problem, so the exit code is 1.
    if (!schema.channel.serverSends) {
      report.Problem("server", "the exchange server sends only ARTICLE, CLIENT and PRICE",
                     "this table never reaches the handheld over the network");
    } else {
      CheckServer(report, schema, file);
    }
  }
  if (report.problems == 0) {
    out << "ok: " << (conduit && server ? "both programs take" : conduit ? "the conduit takes" : "the server takes")
        << " it right\n";
    return 0;
  }
  out << report.problems << (report.problems == 1 ? " problem\n" : " problems\n");
  return 1;
}

}  // namespace dbf_tool
