// The office's own tools against both programs, as an office uses them:
// GDAL (ogr2ogr), python-dbf and LibreOffice headless make the tables that
// go to the handheld, through the conduit (hotsync on a simulated handheld)
// and through kadreld (the handheld tool over loopback); and they read the
// tables both programs write from the handheld's data. Every value is
// compared, Cyrillic included. One table of cases drives every tool with the
// exact settings the README gives.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/file_lookup.h"
#include "platform/rename.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/palm/run_program.h"
#include "tools/program_driver/posix/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/common/csv.h"
#include "tools/common/typed_value_text.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// A table as the office means it: field names and, per row, UTF-8 values
// (numbers with ".", dates yyyy-mm-dd, logicals T/F, empty for none).
struct OfficeTable {
  tables::TableId id;
  const char* database;  // on the handheld
  std::vector<std::string> fields;  // the fields given values; the rest stay empty
  std::vector<std::vector<std::string>> rows;
};

const std::vector<OfficeTable>& GoingOut() {
  static const std::vector<OfficeTable> tables = {
      {tables::TableId::ARTICLE, "TRvk_Article",
       {"ARTICLE_ID", "ARTGRP_ID", "PRICE4", "QUANT_ORG", "NAME", "UNIT", "CODE"},
       {{"5", "1", "2.5", "10", "Хлеб ржаной", "шт", "A-1"}, {"6", "", "1234.5678", "21474836.47", "Ёлка", "кг", ""}}},
      {tables::TableId::CLIENT, "TRvk_Client",
       {"CLIENT_ID", "CLNTGRP_ID", "CATEGOR_ID", "DEBT_CASH", "NAME", "ADRES", "AUTO_PKO", "VISIT"},
       {{"7", "1", "2", "120.5", "Иванов И.И.", "г. Москва, ул. Ленина, 1", "T", "F"},
        {"8", "", "1", "-3.75", "ООО Ёжик", "", "F", "T"}}},
      {tables::TableId::PRICE, "TRvk_Price",
       {"PRICE_ID", "ARTICLE_ID", "CATEGOR_ID", "PRICE4"},
       {{"1", "5", "2", "2.5"}, {"2", "6", "1", "99.9999"}}},
  };
  return tables;
}

// The tables only the conduit carries to the handheld. CONSTANT's TEXT is
// 255 wide: LibreOffice and GDAL store at most 254.
const std::vector<OfficeTable>& ConduitOnly() {
  static const std::vector<OfficeTable> tables = {
      {tables::TableId::CLNTGRP, "TRvk_ClientGrp", {"CLNTGRP_ID", "NAME"}, {{"1", "Магазины"}, {"2", "Киоски"}}},
      {tables::TableId::FIRM, "TRvk_Firm",
       {"FIRM_ID", "NDS", "NAME", "BANK", "INN"},
       {{"1", "20", "ООО Вентара", "Сбербанк", "7701234567"}}},
      {tables::TableId::CONSTANT, "TRvk_Constant",
       {"CONST_ID", "NAME", "TEXT"},
       {{"1", "Подпись", "Спасибо за покупку! Ждём вас снова: каталог, цены и скидки для постоянных клиентов "
                         "на сайте и по телефону."}}},
  };
  return tables;
}

// What the handheld sends back: sales, as the conduit and the server store them.
const OfficeTable& ComingIn() {
  static const OfficeTable sales = {
      tables::TableId::SALE, "TRvk_Sale",
      {"SALE_ID", "CLIENT_ID", "SALE_DATE", "COST", "REMARK", "IS_CASH"},
      {{"1", "7", "2006-12-25", "21474836.47", "Доставка до обеда", "T"}, {"2", "8", "2007-01-03", "150.5", "Ёжик", "F"}}};
  return sales;
}

std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }

tables::FieldDef FieldOf(tables::TableId id, const std::string& name) {
  for (const tables::FieldDef& field : tables::Schema(id).fields)
    if (field.name == name) return field;
  ADD_FAILURE() << "no field " << name;
  return {};
}

// Values compared as the kinds they are: numbers by value, dates and
// logicals in any of the tools' notations, text exactly.
std::string Normal(tables::FieldKind kind, std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.empty()) return "";
  switch (kind) {
    case tables::FieldKind::Integer:
    case tables::FieldKind::Float: {
      char out[64];
      std::snprintf(out, sizeof out, "%.4f", std::strtod(text.c_str(), nullptr));
      return out;
    }
    case tables::FieldKind::Date:
    case tables::FieldKind::DateTime: {
      int a = 0, b = 0, c = 0;
      char s1 = 0, s2 = 0;
      std::istringstream in(text);
      in >> a >> s1 >> b >> s2 >> c;
      if (s1 == '-' || (s1 == '/' && a > 999)) return text.substr(0, 4) + "-" + text.substr(5, 2) + "-" + text.substr(8, 2);
      char out[48];
      if (s1 == '.') std::snprintf(out, sizeof out, "%04d-%02d-%02d", c, b, a);               // dd.mm.yyyy
      else std::snprintf(out, sizeof out, "%04d-%02d-%02d", c < 100 ? 2000 + c : c, a, b);  // mm/dd/yy
      return out;
    }
    case tables::FieldKind::Logical:
      return (text == "T" || text == "t" || text == "1" || text == "TRUE" || text == "True" || text == "true") ? "T"
                                                                                                                : "F";
    case tables::FieldKind::Text: return text;
  }
  return text;
}

std::string UpperName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // LibreOffice heads its columns "NAME,C,50".
  return name.substr(0, name.find(','));
}

// A UTF-8 CSV with field names first, as rows by upper-case field name.
std::vector<std::map<std::string, std::string>> ReadCsvRows(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  tools::CsvReader reader(in);
  std::vector<std::string> header, row;
  std::vector<std::map<std::string, std::string>> rows;
  if (!reader.ReadRow(header)) return rows;
  while (reader.ReadRow(row)) {
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < header.size() && i < row.size(); ++i) values[UpperName(header[i])] = row[i];
    rows.push_back(values);
  }
  return rows;
}

// The rows of a table file as our own library reads it (the handheld's data
// turned back into a table), by field name.
std::vector<std::map<std::string, std::string>> ReadOwnTable(const std::string& path) {
  tables::TDBaseTable table(path);
  table.Open();
  std::vector<std::map<std::string, std::string>> rows;
  for (; !table.Eof(); table.Next()) {
    std::map<std::string, std::string> values;
    for (int i = 0; i < table.FieldCount(); ++i) values[table.Field(i).name] = Utf8(tools::FieldText(table, i));
    rows.push_back(values);
  }
  return rows;
}

// Compares the given fields of every row.
void ExpectRows(const OfficeTable& expected, const std::vector<std::map<std::string, std::string>>& got,
                const std::vector<std::string>& onlyFields = {}) {
  ASSERT_EQ(got.size(), expected.rows.size());
  for (size_t r = 0; r < got.size(); ++r) {
    for (size_t f = 0; f < expected.fields.size(); ++f) {
      const std::string& name = expected.fields[f];
      if (!onlyFields.empty() && std::find(onlyFields.begin(), onlyFields.end(), name) == onlyFields.end()) continue;
      auto found = got[r].find(name);
      ASSERT_NE(found, got[r].end()) << "no column " << name;
      tables::FieldKind kind = FieldOf(expected.id, name).kind;
      std::string want = expected.rows[r][f];
      // An empty number reaches the handheld as 0; the tools give 0 or nothing.
      if (want.empty() && (kind == tables::FieldKind::Integer || kind == tables::FieldKind::Float) &&
          Normal(kind, found->second) == "0.0000")
        continue;
      EXPECT_EQ(Normal(kind, found->second), Normal(kind, want)) << "row " << r + 1 << ", field " << name;
    }
  }
}

enum class Channel { Conduit, Server };

// One office tool: how it makes a table for a channel and how it reads one.
struct Tool {
  const char* name;
  // Writes `table` as FOLDER/<table file name>.
  void (*make)(const OfficeTable& table, Channel channel, const std::string& folder, const std::string& scratch);
  // A table file to UTF-8 CSV. `oemOverride`: the file says ANSI but holds OEM text.
  void (*read)(const std::string& dbf, const std::string& csv, bool oemOverride, const std::string& scratch);
};

void RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& scratch) {
  palm_testing::ProgramRun run = palm_testing::RunProgram(program, args, scratch);
  ASSERT_EQ(run.exitCode, 0) << program << ": " << run.out << run.err;
}

// The whole schema, with the office's values where it has them.
std::vector<std::vector<std::string>> FullRows(const OfficeTable& table) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& given : table.rows) {
    std::vector<std::string> row;
    for (const tables::FieldDef& field : tables::Schema(table.id).fields) {
      std::string value;
      for (size_t f = 0; f < table.fields.size(); ++f)
        if (table.fields[f] == field.name) value = given[f];
      row.push_back(value);
    }
    rows.push_back(row);
  }
  return rows;
}

void WriteCsv(const std::string& path, const std::vector<std::string>& header,
              const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  tools::WriteCsvRow(out, header);
  for (const auto& row : rows) tools::WriteCsvRow(out, row);
  WriteBytes(path, out.str());
}

std::string Base(const OfficeTable& table) {
  std::string file(tables::Schema(table.id).fileName);
  return file.substr(0, file.size() - 4);
}

// GDAL: a CSV with a .csvt of column types; byte 0x26 over 866 text serves both channels.
void GdalMake(const OfficeTable& table, Channel, const std::string& folder, const std::string& scratch) {
  std::vector<std::string> names, types;
  for (const tables::FieldDef& field : tables::Schema(table.id).fields) {
    names.emplace_back(field.name);
    switch (field.kind) {
      case tables::FieldKind::Integer: types.push_back("Integer(9)"); break;
      case tables::FieldKind::Float: types.push_back("Real(15.4)"); break;
      case tables::FieldKind::Date:
      case tables::FieldKind::DateTime: types.push_back("Date"); break;
      case tables::FieldKind::Logical: types.push_back("Integer(Boolean)"); break;
      case tables::FieldKind::Text:
        types.push_back("String(" + std::to_string(field.size > 254 ? 254 : field.size) + ")");
        break;
    }
  }
  std::vector<std::vector<std::string>> rows = FullRows(table);
  for (auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i)
      if (tables::Schema(table.id).fields[i].kind == tables::FieldKind::Logical && !row[i].empty())
        row[i] = row[i] == "T" ? "1" : "0";
  const std::string csv = scratch + "/" + Base(table) + ".csv";
  WriteCsv(csv, names, rows);
  WriteCsv(scratch + "/" + Base(table) + ".csvt", types, {});
  RunTool("ogr2ogr", {"-f", "ESRI Shapefile", "-lco", "ENCODING=LDID/38", folder + "/" + Base(table) + ".DBF", csv},
      scratch);
}

void GdalRead(const std::string& dbf, const std::string& csv, bool oemOverride, const std::string& scratch) {
  std::vector<std::string> args{"-f", "CSV"};
  if (oemOverride) args.insert(args.end(), {"-oo", "ENCODING=CP866"});
  args.insert(args.end(), {csv, dbf});
  RunTool("ogr2ogr", args, scratch);
}

constexpr char kPython[] = "/usr/bin/python3";

// python-dbf: codepage cp866 writes byte 0x26 over 866 text, cp1251 0xC9
// over 1251 text; both programs read either.
void PythonMakeIn(const char* codepage, const OfficeTable& table, const std::string& folder,
                  const std::string& scratch) {
  std::vector<std::string> header;
  for (const tables::FieldDef& field : tables::Schema(table.id).fields) {
    tables::StoredWidth stored = tables::WidthOf(field, tables::Flavour::Conduit);
    header.push_back(std::string(field.name) + ":" + stored.type + ":" + std::to_string(stored.width) + ":" +
                     std::to_string(stored.decimals));
  }
  const std::string csv = scratch + "/" + Base(table) + ".typed.csv";
  WriteCsv(csv, header, FullRows(table));
  RunTool(kPython, {OFFICE_DBF_SCRIPT, "make", csv, folder + "/" + Base(table) + ".DBF", codepage}, scratch);
}

void PythonMake(const OfficeTable& table, Channel, const std::string& folder, const std::string& scratch) {
  PythonMakeIn("cp866", table, folder, scratch);
}

void PythonMakeAnsi(const OfficeTable& table, Channel, const std::string& folder, const std::string& scratch) {
  PythonMakeIn("cp1251", table, folder, scratch);
}

void PythonRead(const std::string& dbf, const std::string& csv, bool oemOverride, const std::string& scratch) {
  std::vector<std::string> args{OFFICE_DBF_SCRIPT, "read", dbf, csv};
  if (oemOverride) args.push_back("cp866");
  RunTool(kPython, args, scratch);
}

// LibreOffice writes byte 0 whatever the text: the conduit reads that as 866
// (filter option 30), the server as the ANSI page, 1251 (option 34).
void LibreOfficeRun(const std::vector<std::string>& args, const std::string& scratch) {
  static int runs = 0;
  const std::string profile = scratch + "/lo-profile-" + std::to_string(++runs);
  std::vector<std::string> all{"-env:UserInstallation=file://" + profile, "--headless"};
  all.insert(all.end(), args.begin(), args.end());
  RunTool("soffice", all, scratch);
}

void LibreOfficeMakeWidths(const OfficeTable& table, Channel channel, const std::string& folder,
                           const std::string& scratch, int widestText) {
  std::vector<std::string> header;
  for (const tables::FieldDef& field : tables::Schema(table.id).fields) {
    tables::StoredWidth stored = tables::WidthOf(field, tables::Flavour::Conduit);
    std::string cell = std::string(field.name) + "," + stored.type;
    // Wider than 254 it would save a memo, which neither program reads.
    if (stored.type == 'C') cell += "," + std::to_string(stored.width > widestText ? widestText : stored.width);
    if (stored.type == 'N') cell += "," + std::to_string(stored.width) + "," + std::to_string(stored.decimals);
    header.push_back(cell);
  }
  std::vector<std::vector<std::string>> rows = FullRows(table);
  for (auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i)
      if (tables::Schema(table.id).fields[i].kind == tables::FieldKind::Logical && !row[i].empty())
        row[i] = row[i] == "T" ? "TRUE" : "FALSE";
  const std::string csvFolder = scratch + "/lo-" + Base(table);
  platform::MakeDirectory(csvFolder);
  const std::string csv = csvFolder + "/" + Base(table) + ".csv";
  WriteCsv(csv, header, rows);
  LibreOfficeRun({"--infilter=Text - txt - csv (StarCalc):44,34,76,1", "--convert-to",
                  channel == Channel::Conduit ? "dbf:dBase:30" : "dbf:dBase:34", "--outdir", folder, csv},
                 scratch);
}

void LibreOfficeMake(const OfficeTable& table, Channel channel, const std::string& folder,
                     const std::string& scratch) {
  LibreOfficeMakeWidths(table, channel, folder, scratch, 254);
}

void LibreOfficeRead(const std::string& dbf, const std::string& csv, bool, const std::string& scratch) {
  // It ignores the byte: filter option 30 reads the OEM text of either label.
  const std::string outFolder = scratch + "/lo-read";
  platform::MakeDirectory(outFolder);
  LibreOfficeRun({"--infilter=dBase:30", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir",
                  outFolder, dbf},
                 scratch);
  std::string name = dbf.substr(dbf.find_last_of('/') + 1);
  platform::RenameOver(outFolder + "/" + name.substr(0, name.size() - 4) + ".csv", csv);
}

void PrintTo(const Tool& tool, std::ostream* out) { *out << tool.name; }

const Tool kTools[] = {
    {"GDAL", GdalMake, GdalRead},
    {"python-dbf", PythonMake, PythonRead},
    {"python-dbf-cp1251", PythonMakeAnsi, PythonRead},
    {"LibreOffice", LibreOfficeMake, LibreOfficeRead},
};

// The handheld's side, for both channels: a sales table as the handheld holds it.
std::string OwnSalesTable(const std::string& path) {
  tables::TDBaseTable table(path);
  table.SetFieldDefs(tables::Schema(ComingIn().id).fields);
  table.CreateTable();
  table.Open();
  for (const auto& row : ComingIn().rows) {
    table.Append();
    for (size_t f = 0; f < ComingIn().fields.size(); ++f)
      tools::SetFieldFromText(table, table.FieldByName(ComingIn().fields[f]), platform::Utf8ToAnsi(row[f]));
    table.Post();
  }
  table.Close();
  return path;
}

class OfficeTables : public ::testing::TestWithParam<Tool> {
protected:
  void SetUp() override {
    for (const char* folder : {"scratch", "handheld", "win", "out", "in", "in/Ivanov", "agents", "agents/Ivan1",
                               "agents/Ivan1/OUT", "received"})
      ASSERT_TRUE(platform::MakeDirectory(dir_.File(folder)));
    WriteBytes(dir_.File("win/ventcond.ini"),
               "[Setup]\r\nOutPath=" + dir_.File("out") + "\r\nInPath=" + dir_.File("in") + "\r\n");
    setenv("VENTARA_WINDIR", dir_.File("win").c_str(), 1);
  }

  std::string Scratch() const { return dir_.File("scratch"); }

  palm_testing::ProgramRun HotSync() {
    return palm_testing::RunProgram(palm_testing::ProgramBesideTest("hotsync"),
                                    {"--handheld", dir_.File("handheld"), "--conduit", VENTCOND, "--user", "Ivanov"},
                                    Scratch());
  }

  // kadreld with LANGDRIVER as given, one exchange of the handheld tool.
  palm_testing::ProgramRun Exchange(const std::string& langDriver, const std::vector<std::string>& more) {
    WriteBytes(dir_.File("Kadrel.ini"), "[CONFIG]\r\nPATH=" + dir_.File("agents") +
                                            "\r\nPORT=0\r\nTIMEOUT=1\r\nLANGDRIVER=" + langDriver + "\r\n");
    program_driver::ChildProcess server(KADRELD, {"--config", dir_.File("Kadrel.ini"), "--bind", "127.0.0.1"},
                                         dir_.File("kadreld.out"));
    std::string line = server.ReadErrorLine().value_or("");
    const std::string marker = "listening on 127.0.0.1:";
    EXPECT_NE(line.find(marker), std::string::npos) << line;
    const std::size_t at = line.find(marker);
    const std::string port = at == std::string::npos ? "0" : std::to_string(std::stoi(line.substr(at + marker.size())));
    std::vector<std::string> args{"exchange", "--port", port, "--agent", "Ivan1"};
    args.insert(args.end(), more.begin(), more.end());
    palm_testing::ProgramRun run = palm_testing::RunProgram(HANDHELD, args, Scratch());
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    return run;
  }

  // dbf check of the file a tool made, in whatever letter case it named it.
  std::string Check(const std::string& table, const std::string& folder, const char* program) {
    std::vector<std::string> files = platform::FilesNamedIgnoringCase(folder + "/", table + ".DBF");
    if (files.size() != 1) return "no single " + table + ".DBF in " + folder;
    const std::string& file = files.front();
    palm_testing::ProgramRun run = palm_testing::RunProgram(DBF_TOOL, {"check", table, file, "--for", program}, Scratch());
    return run.exitCode == 0 ? "" : run.out + run.err;
  }

  TempDir dir_;
};

TEST_P(OfficeTables, MadeForTheConduitReachTheHandheldValueByValue) {
  const Tool& tool = GetParam();
  std::vector<OfficeTable> all = GoingOut();
  all.insert(all.end(), ConduitOnly().begin(), ConduitOnly().end());
  for (const OfficeTable& table : all) {
    tool.make(table, Channel::Conduit, dir_.File("in/Ivanov"), Scratch());
    EXPECT_EQ(Check(Base(table), dir_.File("in/Ivanov"), "conduit"), "");
  }
  palm_testing::ProgramRun run = HotSync();
  ASSERT_NE(run.out.find("'Ventara' Ok."), std::string::npos) << run.out << run.err;
  for (const OfficeTable& table : all) {
    SCOPED_TRACE(Base(table));
    const std::string database = table.database;
    const std::string back = dir_.File("scratch/" + Base(table) + ".handheld.dbf");
    RunTool(PDB_TOOL, {"to-dbf", database, dir_.File("handheld/" + database + ".pdb"), back}, Scratch());
    ExpectRows(table, ReadOwnTable(back));
  }
}

TEST_P(OfficeTables, MadeForTheServerReachTheHandheldValueByValue) {
  const Tool& tool = GetParam();
  for (const OfficeTable& table : GoingOut()) {
    tool.make(table, Channel::Server, dir_.File("agents/Ivan1/OUT"), Scratch());
    EXPECT_EQ(Check(Base(table), dir_.File("agents/Ivan1/OUT"), "server"), "");
  }
  palm_testing::ProgramRun run = Exchange("ANSI", {"--receive", dir_.File("received")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  for (const OfficeTable& table : GoingOut()) {
    SCOPED_TRACE(Base(table));
    std::vector<std::string> sent;
    for (std::string_view name : tables::Schema(table.id).channel.sentFields) sent.emplace_back(name);
    ExpectRows(table, ReadCsvRows(dir_.File("received/" + Base(table) + ".csv")), sent);
  }
}

TEST_P(OfficeTables, ReadWhatTheConduitUploads) {
  const Tool& tool = GetParam();
  const std::string own = OwnSalesTable(dir_.File("scratch/SALE.own.dbf"));
  RunTool(PDB_TOOL, {"from-dbf", "TRvk_Sale", own, dir_.File("handheld/TRvk_Sale.pdb")}, Scratch());
  palm_testing::ProgramRun run = HotSync();
  ASSERT_NE(run.out.find("'Ventara' Ok."), std::string::npos) << run.out << run.err;
  const std::string csv = dir_.File("scratch/SALE.read.csv");
  tool.read(dir_.File("out/Ivanov/SALE.DBF"), csv, false, Scratch());
  ExpectRows(ComingIn(), ReadCsvRows(csv));
}

// Received tables: with LANGDRIVER=OEM every tool reads them as they are;
// with the default label each needs its 866 setting.
TEST_P(OfficeTables, ReadWhatTheServerReceives) {
  const Tool& tool = GetParam();
  const std::string own = OwnSalesTable(dir_.File("scratch/SALE.dbf"));
  for (const char* langDriver : {"OEM", "ANSI"}) {
    SCOPED_TRACE(langDriver);
    palm_testing::ProgramRun run = Exchange(langDriver, {"--send", own});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string received = dir_.File("agents/Ivan1/IN/SALE.dbf");
    EXPECT_EQ(static_cast<unsigned char>(ReadBytes(received)[29]), std::string(langDriver) == "OEM" ? 0x26 : 0xC9);
    // Rounded from the digits received, without noise.
    tables::Table stored(tables::Flavour::Server, received);
    stored.Open();
    EXPECT_EQ(stored.AsString(stored.FieldByName("COST")), "21474836.470000000");
    stored.Close();
    const std::string csv = dir_.File(std::string("scratch/SALE.") + langDriver + ".csv");
    tool.read(received, csv, std::string(langDriver) == "ANSI", Scratch());
    ExpectRows(ComingIn(), ReadCsvRows(csv));
  }
}

// What does not work, told as it should be: CONSTANT as LibreOffice saves it
// with TEXT at its full 255 is a memo table, which the conduit refuses by name.
class LibreOfficeMemo : public OfficeTables {};

TEST_F(LibreOfficeMemo, IsRefusedNamingTheFileAndTheCure) {
  LibreOfficeMakeWidths(ConduitOnly().back(), Channel::Conduit, dir_.File("in/Ivanov"), Scratch(), 255);
  std::vector<std::string> made = platform::FilesNamedIgnoringCase(dir_.File("in/Ivanov/"), "CONSTANT.DBF");
  ASSERT_EQ(made.size(), 1u);
  const std::string name = made.front().substr(made.front().find_last_of('/') + 1);
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(made.front())[0]), 0x83);
  const std::string told = "Invalid file format (" + name + ": memo fields are not supported; declare TEXT as C 254)";
  EXPECT_NE(Check("CONSTANT", dir_.File("in/Ivanov"), "conduit").find(told), std::string::npos);
  palm_testing::ProgramRun run = HotSync();
  EXPECT_NE(run.out.find(told), std::string::npos) << run.out;
  EXPECT_TRUE(platform::FileExists(made.front()));
}

INSTANTIATE_TEST_SUITE_P(EachTool, OfficeTables, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool>& info) {
                           std::string name = info.param.name;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
