// How each flavour reads stored fields, and the table's update operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tables/language_driver.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tables/dbf_builder.h"

using namespace tables;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
using testing_support::MakeDbf;

namespace {

// Files are numbered T0.DBF, T1.DBF and so on in the order Write is called, and OpenFailures
// expects these names in its messages.
class TableRead : public ::testing::Test {
protected:
  std::string Write(const std::string& bytes) {
    std::string path = dir_.File(std::string("T").append(std::to_string(files_++)).append(".DBF"));
    WriteBytes(path, bytes);
    return path;
  }
  TempDir dir_;
  int files_ = 0;
};

TEST_F(TableRead, FloatRoundTripInBothFlavours) {
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    std::string path = dir_.File(flavour == Flavour::Conduit ? "C.DBF" : "S.DBF");
    Table table(flavour, path);
    table.SetFieldDefs(Schema(TableId::PRICE).fields);
    table.CreateTable();
    table.Open();
    table.Append();
    table.SetFloat(3, 12.5);
    table.Post();
    table.Close();
    // The same object is opened again, so the value comes from the file and not from the record
    // buffer of the append.
    table.Open();
    ASSERT_FALSE(table.Eof());
    EXPECT_DOUBLE_EQ(table.AsFloat(3), 12.5);
    table.Close();
  }
}

TEST_F(TableRead, KindsByDescriptorAndFlavour) {
  // The table has no records: the kinds follow from type letter, width and decimals alone.
  std::string path = Write(MakeDbf({"A:N:4:0", "B:N:5:0", "C:N:9:0", "D:N:10:0", "E:N:9:2", "F:F:8:0", "G:D:8:0",
                                    "H:L:1:0", "I:C:3:0"},
                                   {}));
  struct Expect {
    int index;
    FieldKind conduit, server;
  };
  // An N field without decimals is an integer to the conduit at widths 4, 5 and 9 and a float at
  // 10; the server already takes width 5 as a float. Decimals or the letter F make a float in both
  // flavours, even at F 8.0.
  const Expect expected[] = {
      {0, FieldKind::Integer, FieldKind::Integer}, {1, FieldKind::Integer, FieldKind::Float},
      {2, FieldKind::Integer, FieldKind::Float},   {3, FieldKind::Float, FieldKind::Float},
      {4, FieldKind::Float, FieldKind::Float},     {5, FieldKind::Float, FieldKind::Float},
      {6, FieldKind::DateTime, FieldKind::Date},   {7, FieldKind::Logical, FieldKind::Logical},
      {8, FieldKind::Text, FieldKind::Text},
  };
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    Table table(flavour, path);
    table.Open();
    ASSERT_EQ(table.FieldCount(), 9);
    for (const Expect& e : expected)
      EXPECT_EQ(table.Field(e.index).kind, flavour == Flavour::Conduit ? e.conduit : e.server) << e.index;
    table.Close();
  }
}

TEST_F(TableRead, StoredTextAsEachFlavourReadsIt) {
  // Fields: I N 9.0 (an integer to the conduit, a float to the server),
  // S N 4.0 (an integer to both), L logical.
  const std::vector<std::string> fields = {"I:N:9:0", "S:N:4:0", "L:L:1:0"};
  // NaN marks the cases where reading must throw. It compares unequal to itself, so the loop below
  // asks std::isnan before it compares anything.
  const double kError = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string i, s, l;  // stored texts, 9, 4 and 1 wide
    double conduitI, serverI, conduitS, serverS;
    bool conduitL, serverL;
  };
  const Case cases[] = {
      {"       42", "   7", "T", 42, 42, 7, 7, true, true},
      {"  12ab   ", "12ab", "1", 0, kError, 0, kError, true, false},
      {"   -3    ", "  -3", "t", -3, -3, -3, -3, true, true},
      {"         ", "    ", "F", 0, 0, 0, 0, false, false},
      {"       +5", "  x0", "x", 5, 5, 0, kError, false, false},
  };
  for (const Case& c : cases) {
    std::string path = Write(MakeDbf(fields, {" " + c.i + c.s + c.l}));
    for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
      bool conduit = flavour == Flavour::Conduit;
      Table table(flavour, path);
      table.Open();
      ASSERT_FALSE(table.Eof());
      const std::pair<int, double> expectations[] = {{0, conduit ? c.conduitI : c.serverI},
                                                     {1, conduit ? c.conduitS : c.serverS}};
      for (auto [field, expected] : expectations) {
        // The message quotes the stored text without its outer blanks, so "  12ab   " is expected
        // as "12ab".
        std::string stored = std::string(tables::TrimBlanks(field == 0 ? c.i : c.s));
        if (std::isnan(expected)) {
          try {
            table.AsFloat(field);
            ADD_FAILURE() << stored;
          } catch (const EConvertError& e) {
            std::string name = field == 0 ? "I" : "S";
            EXPECT_EQ(std::string(e.what()), "Field \"" + name + "\" holds \"" + stored + "\", which is not a number");
          }
        } else {
          EXPECT_EQ(table.AsFloat(field), expected) << stored << (conduit ? " conduit" : " server");
        }
      }
      EXPECT_EQ(table.AsBoolean(2), conduit ? c.conduitL : c.serverL) << c.l;
      table.Close();
    }
  }
}

TEST_F(TableRead, BlankFieldsAreNullInEveryKind) {
  // The first blank is the flag of a live record; the other 43 fill the five fields.
  std::string record = " " + std::string(9 + 15 + 8 + 1 + 10, ' ');
  std::string path = Write(MakeDbf({"I:N:9:0", "F:N:15:4", "D:D:8:0", "L:L:1:0", "T:C:10:0"}, {record}));
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    Table table(flavour, path);
    table.Open();
    for (int i = 0; i < table.FieldCount(); ++i) EXPECT_TRUE(table.IsNull(i)) << i;
    EXPECT_EQ(table.AsInteger(0), 0);
    EXPECT_EQ(table.AsFloat(1), 0);
    // A blank date reads as day zero of the TDateTime count, 30 December 1899, so only IsNull can
    // tell it from a stored one.
    EXPECT_EQ(table.AsDate(2), (Date{1899, 12, 30}));
    EXPECT_FALSE(table.AsBoolean(3));
    EXPECT_EQ(table.AsString(4), "");
    table.Close();
  }
}

TEST_F(TableRead, TextKeepsLeadingBlanksAndIsCutAtItsWidth) {
  std::string path = dir_.File("ARTGRP.DBF");
  TDBaseTable table(path);
  table.SetFieldDefs(Schema(TableId::ARTGRP).fields);
  table.CreateTable();
  table.Open();
  table.Append();
  // Field 1 of ARTGRP is 50 wide, so the last ten of the 60 characters are dropped without an
  // error.
  table.SetString(1, std::string(60, 'x'));
  table.Post();
  table.Append();
  table.SetString(1, "  left  ");
  table.Post();
  table.Close();
  table.Open();
  EXPECT_EQ(table.AsString(1), std::string(50, 'x'));
  table.Next();
  // Blanks after the text cannot be told from the padding of the field, so they are gone on
  // reading; the leading ones stay.
  EXPECT_EQ(table.AsString(1), "  left");
  table.Next();
  EXPECT_TRUE(table.Eof());
}

TEST_F(TableRead, DeletedRecordsAreSkippedButCounted) {
  // The first character of each record is its flag, and "*" marks it deleted. The last record is
  // deleted as well, so the walk must reach Eof from record 3 without stopping on it.
  std::string path = Write(MakeDbf({"N:N:4:0"}, {"    1", "*   2", "    3", "*   4"}));
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    Table table(flavour, path);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 4u);
    std::vector<std::int64_t> seen;
    for (; !table.Eof(); table.Next()) seen.push_back(table.AsInteger(0));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 3}));
    table.Close();
  }
}

TEST_F(TableRead, DatesAndTheirErrors) {
  // The second date has month 13, the third has blanks in place of leading zeros; both are
  // refused. The walk goes on after the first failure, so a bad value must not disturb the
  // position in the table.
  std::string path = Write(MakeDbf({"D:D:8:0"}, {" 20061225", " 20061399", " 2006 1 5"}));
  TDBaseTable table(path);
  table.Open();
  EXPECT_EQ(table.AsDate(0), (Date{2006, 12, 25}));
  table.Next();
  try {
    table.AsDate(0);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'20061399' is not a valid date");
  }
  table.Next();
  EXPECT_THROW(table.AsDate(0), EConvertError);
}

TEST_F(TableRead, TextCodePageByFlavourAndLanguageDriver) {
  // 0xC0 is Cyrillic A in 1251; 0x80 is the same letter in 866; in 1252 0xC0 is A-grave.
  struct Case {
    unsigned char driver;
    std::string stored;
    std::string serverReads;
  };
  const Case cases[] = {
      {0x00, "\x80", "\x80"},  // no driver: no conversion
      {0xC9, "\xC0", "\xC0"},  // names the ANSI page
      {0x26, "\x80", "\xC0"},  // OEM 866
      {0x65, "\x80", "\xC0"},  // OEM 866 too
      {0x57, "\x80", "\x88"},  // 1252: the euro sign, at 0x88 in 1251
  };
  // The server converts from the page the byte names to the host's 1251. For 0x57 that takes the
  // euro sign from 0x80 in page 1252 to 0x88; for 0 and 0xC9 the stored byte comes back as it is.
  for (const Case& c : cases) {
    std::string path = Write(MakeDbf({"T:C:1:0"}, {" " + c.stored}, c.driver));
    Table server(Flavour::Server, path);
    server.Open();
    EXPECT_EQ(server.AsString(0), c.serverReads) << int(c.driver);
    server.Close();
    // The conduit converts from OEM whatever the byte says.
    if (c.stored != "\x80" || c.driver == 0x57) continue;
    // This part runs for 0x00, 0x26 and 0x65, the cases whose stored byte is the letter in 866.
    // The server table is closed by now, since two tables cannot have the file open together.
    TDBaseTable conduit(path);
    conduit.Open();
    EXPECT_EQ(conduit.AsString(0), "\xC0") << int(c.driver);
    conduit.Close();
  }
}

TEST_F(TableRead, ConduitStoresOemAndServerFilesStoreWhatTheyAreGiven) {
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    std::string path = dir_.File(flavour == Flavour::Conduit ? "C.DBF" : "S.DBF");
    Table table(flavour, path);
    table.AddFieldDef("T", FieldKind::Text, 2);
    table.CreateTable();
    table.Open();
    table.Append();
    table.SetString(0, "\xC0\xE0");  // "Аа" in 1251
    table.Post();
    table.Close();
    std::string bytes = ReadBytes(path);
    // One field makes the header 32 + 32 + 1 = 65 bytes; the flag is at 65 and the two letters at
    // 66.
    EXPECT_EQ(bytes.substr(66, 2), flavour == Flavour::Conduit ? "\x80\xA0" : "\xC0\xE0");
    table.Open();
    EXPECT_EQ(table.AsString(0), "\xC0\xE0");
    // With true, Translate goes from the program's text to the stored form: the conduit turns 0xC0
    // into the OEM byte 0x80, the server changes nothing. The table has to be open here, as it is
    // in both rounds.
    EXPECT_EQ(table.Translate("\xC0", true), flavour == Flavour::Conduit ? "\x80" : "\xC0");
    table.Close();
  }
}

TEST_F(TableRead, EachFlavourReadsTheOthersFiles) {
  for (Flavour writer : {Flavour::Conduit, Flavour::Server}) {
    Flavour reader = writer == Flavour::Conduit ? Flavour::Server : Flavour::Conduit;
    std::string path = dir_.File(writer == Flavour::Conduit ? "C.DBF" : "S.DBF");
    Table out(writer, path);
    out.SetFieldDefs(Schema(TableId::CLIENT).fields);
    out.CreateTable();
    out.Open();
    out.Append();
    out.SetInteger(0, 17);
    out.SetFloat(3, -3.75);
    out.SetString(6, "Client");
    // Field 15, the last one, is left unset on purpose of the checks below: it must stay blank in
    // the file, and then reads as null and as false.
    out.SetBoolean(14, true);
    out.Post();
    out.Close();

    Table in(reader, path);
    in.Open();
    ASSERT_EQ(in.FieldCount(), 16);
    const auto fields = Schema(TableId::CLIENT).fields;
    // The names have to come back from the descriptors the other flavour wrote, in the order of
    // the schema.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(in.Field(i).name, fields[i].name);
    EXPECT_EQ(in.AsInteger(0), 17);
    EXPECT_DOUBLE_EQ(in.AsFloat(3), -3.75);
    EXPECT_EQ(in.AsString(6), "Client");
    EXPECT_TRUE(in.AsBoolean(14));
    EXPECT_FALSE(in.AsBoolean(15));
    EXPECT_TRUE(in.IsNull(15));
    in.Close();
  }
}

TEST_F(TableRead, UpdateStateAndReadOnlyFields) {
  std::string path = Write(MakeDbf({"N:N:4:0", "T:C:5:0"}, {"    1abc  "}));
  TDBaseTable table(path);
  table.Open();
  try {
    // Right after Open the table is only browsing; a field can be set between Edit or Append and
    // Post or Cancel.
    table.SetInteger(0, 2);
    ADD_FAILURE();
  } catch (const ETableError& e) {
    EXPECT_STREQ(e.what(), "DataSet not in update state");
  }
  table.SetReadOnly(1, true);
  // The read-only mark is set first, and Edit itself still succeeds. The refusal comes from
  // setting the marked field, although the table is now in an update state.
  table.Edit();
  try {
    table.SetString(1, "x");
    ADD_FAILURE();
  } catch (const ETableError& e) {
    EXPECT_STREQ(e.what(), "Field \"T\" is read only");
  }
  table.Cancel();
  // Cancel drops the edit, so the stored "abc  " reads unchanged, without its padding.
  EXPECT_EQ(table.AsString(1), "abc");
}

TEST_F(TableRead, EditInPlaceAndAppendAfterReading) {
  std::string path = Write(MakeDbf({"N:N:4:0"}, {"    1", "    2", "    3"}));
  {
    TDBaseTable table(path);
    table.Open();
    table.Next();
    table.Edit();
    table.SetInteger(0, 20);
    // This Post must write over the second record where it lies, while the next one adds a record
    // at the end of the file, although the current record was in the middle.
    table.Post();
    table.Append();
    table.SetInteger(0, 4);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 4u);
    // After the append the new record is the current one, so the walk has to start again from the
    // first.
    table.First();
    std::vector<std::int64_t> seen;
    for (; !table.Eof(); table.Next()) seen.push_back(table.AsInteger(0));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 20, 3, 4}));
    table.Close();
  }
  std::string bytes = ReadBytes(path);
  // Records start at 65. The fourth record takes the place of the old end byte, and a new end byte
  // follows it; the count at offset 4 is raised to match.
  EXPECT_EQ(bytes.substr(32 + 32 + 1), "    1   20    3    4\x1A");
  EXPECT_EQ(bytes[4], 4);
}

TEST_F(TableRead, CloseRewritesTheHeaderOnlyWhenModified) {
  std::string original = MakeDbf({"N:N:4:0"}, {"    1"});
  std::string path = Write(original);
  TDBaseTable table(path);
  table.Open();
  while (!table.Eof()) table.Next();
  table.Close();
  EXPECT_EQ(ReadBytes(path), original);  // the old date stays: nothing was written

  table.Open();
  table.Edit();
  table.SetInteger(0, 9);
  table.Post();
  table.Close();
  std::string after = ReadBytes(path);
  // Bytes 1 to 3 hold the date of the last change. The check relies on MakeDbf writing a date
  // other than today's.
  EXPECT_NE(after.substr(1, 3), original.substr(1, 3));  // today's date
  // An edit changes no count, so these four bytes stay while the date next to them is rewritten.
  EXPECT_EQ(after.substr(4, 4), original.substr(4, 4));
}

TEST_F(TableRead, EmptyTableLeavesHeaderAndEndByte) {
  std::string path = Write(MakeDbf({"N:N:4:0"}, {"    1", "    2"}));
  TDBaseTable table(path);
  // EmptyTable is called on a table that is not open, and the table can be opened normally
  // afterwards.
  table.EmptyTable();
  std::string bytes = ReadBytes(path);
  // What is left is 32 bytes of header, 32 of the one descriptor, the 0x0D that ends the
  // descriptors and the 0x1A that ends the file.
  ASSERT_EQ(bytes.size(), 66u);
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes.substr(64), "\x0D\x1A");
  table.Open();
  EXPECT_TRUE(table.Eof());
}

TEST_F(TableRead, OpenFailures) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  std::string good = MakeDbf({"N:N:4:0"}, {"    1"});
  std::string memo = good;
  // Byte 0 is the version byte. With 0x83 the message depends on the fields: if one is a memo, it
  // names that field, as for TEXT in memoField; if none is, as here, it speaks of the version
  // byte.
  memo[0] = static_cast<char>(0x83);
  // LibreOffice's save of CONSTANT: its 255-wide TEXT became a memo.
  std::string memoField = MakeDbf({"NAME:C:4:0", "TEXT:M:10:0"}, {" abcd         1"});
  memoField[0] = static_cast<char>(0x83);
  std::string foxPro = good;
  foxPro[0] = static_cast<char>(0x30);
  std::string dBase7 = good;
  dBase7[0] = static_cast<char>(0x04);
  // The standard text first, then the file and what is wrong with it.
  const Case cases[] = {
      {memo, "Invalid file format (T0.DBF: version byte 0x83, a table with a memo file; save it without memo)"},
      {MakeDbf({"N:M:4:0"}, {"    1"}),
       "Field type not supported in field \"N\" (T1.DBF: type letter 'M', a memo; declare N as C 254)"},
      {memoField, "Invalid file format (T2.DBF: memo fields are not supported; declare TEXT as C 254)"},
      {foxPro, "Invalid file format (T3.DBF: version byte 0x30, a table with a memo file; save it without memo)"},
      {dBase7, "Invalid file format (T4.DBF: version byte 0x04; save it as dBase III or IV)"},
  };
  for (const Case& c : cases) {
    // Write is called once per case, in table order, which gives the names T0 to T4 in the
    // messages.
    std::string path = Write(c.bytes);
    TDBaseTable table(path);
    try {
      table.Open();
      ADD_FAILURE() << c.message;
    } catch (const ETableError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_FALSE(table.Active());
  }
  TDBaseTable missing(dir_.File("MISSING.DBF"));
  try {
    missing.Open();
    ADD_FAILURE();
  } catch (const ESystemError& e) {
    // A file that is not there is a system error, not a table error. Only the file name is looked
    // for in the message, not its full wording.
    EXPECT_NE(std::string(e.what()).find("MISSING.DBF"), std::string::npos) << e.what();
  }
}

TEST_F(TableRead, AFileOpenInOneTableCannotBeOpenedInAnother) {
  std::string path = Write(MakeDbf({"N:N:4:0"}, {"    1"}));
  TDBaseTable first(path);
  first.Open();
  TDBaseTable second(path);
  // The failed Open must leave the second table usable: the same object opens the file once the
  // first one has closed it.
  EXPECT_THROW(second.Open(), ESystemError);
  first.Close();
  EXPECT_NO_THROW(second.Open());
}

}  // namespace

namespace {

TEST(LanguageDriver, CodePagesAndTheIdsTheServerWrites) {
  struct Case {
    std::uint8_t id;
    int codePage;
  };
  // 0 means that no code page is named, both for the byte 0x00 and for 0xFF, which has no page
  // here.
  const Case named[] = {{0x26, 866}, {0x65, 866}, {0xC9, 1251}, {0x57, 1252}, {0x03, 1252}, {0x00, 0}, {0xFF, 0}};
  for (const Case& c : named) EXPECT_EQ(tables::CodePageOfLanguageDriver(c.id), c.codePage) << int(c.id);

  // The way back needs the language as well as the page: 1251 gives 0xC9 for "ru" but 0 for "en".
  // 65001 is UTF-8, which gets 0 even with "ru".
  EXPECT_EQ(tables::LanguageDriverFor(1251, "ru"), 0xC9);
  EXPECT_EQ(tables::LanguageDriverFor(1251, "en"), 0);  // no dBase driver for that pair
  EXPECT_EQ(tables::LanguageDriverFor(65001, "ru"), 0);
}

TEST_F(TableRead, EditTheRecordJustAppended) {
  std::string path = Write(MakeDbf({"N:N:4:0"}, {}));
  TDBaseTable table(path);
  table.Open();
  table.Append();
  table.SetInteger(0, 1);
  table.Post();
  // The record just posted stays current, so Edit works on it without a move. The second Post must
  // replace it: the file ends up with one record of 2, not with 1 and 2.
  table.Edit();
  table.SetInteger(0, 2);
  table.Post();
  table.Close();
  EXPECT_EQ(ReadBytes(path).substr(65), "    2\x1A");
}

}  // namespace

namespace {

TEST(TableBatch, RecordsOfABatchAreReadBackAndCountedAtClose) {
  TempDir dir;
  std::string path = dir.File("B.DBF");
  testing_support::WriteBytes(path, MakeDbf({"N:N:4:0"}, {}));
  TDBaseTable table(path);
  table.Open();
  table.BeginBatch();
  for (int value : {1, 2}) {
    table.Append();
    table.SetInteger(0, value);
    table.Post();
  }
  // A read needs the file: what the batch holds goes there first.
  table.First();
  std::vector<std::int64_t> seen;
  for (; !table.Eof(); table.Next()) seen.push_back(table.AsInteger(0));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));
  // The walk has left the table at Eof, and the batch is still open. The new record must follow
  // the two already sent to the file, neither overwriting them nor repeating them at the commit.
  table.Append();
  table.SetInteger(0, 3);
  table.Post();
  table.CommitBatch();
  EXPECT_FALSE(table.InBatch());
  table.Close();
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.substr(32 + 32 + 1), "    1    2    3\x1A");
  // The count at offset 4 covers the records written early by First as well as the one from the
  // commit.
  EXPECT_EQ(bytes[4], 3);
}

// Updates inside a batch, written as steps: a Append, e Edit, p Post,
// c Cancel, k CommitBatch, a digit d stores d in N and d x's in T.
TEST(TableBatch, UpdatesInsideABatchKeepEachRecordWhole) {
  struct Case {
    const char* steps;
    const char* records;    // the digit of each record in the file
    std::int64_t current;   // N of the current record at the end
  };
  // In "a1p a2c" the cancelled append gives the current place back to record 1. In "a1p a2 k p"
  // the commit comes while record 2 is being filled: it must neither write nor lose it, and the
  // later Post stores it outside the batch. "a52p" sets 5 and then 2, so the shorter text must
  // leave no x of the longer one behind.
  const Case cases[] = {
      {"a1p a2c a3p", "13", 3}, {"a1p a2c", "1", 1},      {"a1p e5p", "5", 5},   {"a1p a2p e4p k", "14", 4},
      {"a1p a2 k p", "12", 2},  {"a1p k", "1", 1},          {"a52p", "2", 2},      {"a1p e52p a31p", "21", 1},
      {"a5p e2p", "2", 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir.File("B.DBF");
    testing_support::WriteBytes(path, MakeDbf({"N:N:4:0", "T:C:5:0"}, {}));
    TDBaseTable table(path);
    table.Open();
    table.BeginBatch();
    // Steps are single characters, so "a31p" appends one record and sets it to 3 and then to 1; it
    // does not store 31.
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'a': table.Append(); break;
        case 'e': table.Edit(); break;
        case 'p': table.Post(); break;
        case 'c': table.Cancel(); break;
        case 'k': table.CommitBatch(); break;
        case ' ': break;
        default:
          table.SetInteger(0, *step - '0');
          // The number of x's repeats the digit in N, so a record mixed from two updates shows in
          // the file as a digit with the wrong count of x's.
          table.SetString(1, std::string(static_cast<size_t>(*step - '0'), 'x'));
      }
    }
    EXPECT_EQ(table.AsInteger(0), c.current) << c.steps;
    // Cases without k close the table with the batch still open, and Close has to bring its
    // records to the file.
    table.Close();
    std::string records;
    for (const char* digit = c.records; *digit; ++digit) {
      const size_t count = static_cast<size_t>(*digit - '0');
      // The four blanks are the flag and the padding of N; T is filled up to five places. The
      // digit 3 gives "    3xxx  ".
      records.append("    ").append(1, *digit).append(count, 'x').append(5 - count, ' ');
    }
    EXPECT_EQ(ReadBytes(path).substr(32 + 2 * 32 + 1), records + "\x1A") << c.steps;
  }
}

}  // namespace
