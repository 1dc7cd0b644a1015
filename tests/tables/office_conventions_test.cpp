// What the office's own tools write and how both flavours take it: "*"-filled
// numbers (GDAL's null), logicals stored as whole numbers, a language-driver
// byte naming the ANSI page, and numbers rounded from their decimal text.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "tables/field_codec.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tables/dbf_builder.h"

using namespace tables;
using testing_support::MakeDbf;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Each call of Write makes a new file, O0.DBF, O1.DBF and so on, inside the fixture's own
// directory, so a case in a loop never opens the file of the case before it.
class OfficeConventions : public ::testing::Test {
protected:
  std::string Write(const std::string& bytes) {
    std::string path = dir_.File("O" + std::to_string(files_++) + ".DBF");
    WriteBytes(path, bytes);
    return path;
  }
  TempDir dir_;
  int files_ = 0;
};

// A record starts with its deletion flag, a blank for a live one, and then has the fields at full
// width: 1 + 9 + 15 + 18 characters. The first record has stars in all three fields, the second
// only in WIDE, so null has to be decided field by field.
TEST_F(OfficeConventions, StarFilledNumbersAreEmptyInBothFlavours) {
  const std::string stars9(9, '*'), stars15(15, '*'), stars18(18, '*');
  std::string path = Write(MakeDbf({"ID:N:9:0", "SUM:N:15:4", "WIDE:F:18:9"},
                                   {" " + stars9 + stars15 + stars18, "         5        12.5000" + stars18}));
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    Table table(flavour, path);
    table.Open();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(table.IsNull(i)) << i;
      EXPECT_EQ(table.AsString(i), "") << i;
      EXPECT_EQ(table.AsFloat(i), 0) << i;
      EXPECT_EQ(table.AsInteger(i), 0) << i;
    }
    table.Next();
    EXPECT_EQ(table.AsInteger(0), 5);
    EXPECT_DOUBLE_EQ(table.AsFloat(1), 12.5);
    EXPECT_TRUE(table.IsNull(2));
    // The next flavour opens the same file, which works only once this table has let go of it.
    table.Close();
  }
}

TEST_F(OfficeConventions, StarsInATextFieldAreText) {
  std::string path = Write(MakeDbf({"NAME:C:4:0"}, {" ****"}));
  Table table(Flavour::Conduit, path);
  table.Open();
  EXPECT_FALSE(table.IsNull(0));
  // The conduit converts the text it reads, so the expected value goes through the same
  // conversion.
  EXPECT_EQ(table.AsString(0), platform::OemToAnsi("****"));
}

TEST_F(OfficeConventions, WholeNumberLogicalsReadInTheConduitOnly) {
  struct Case {
    std::string stored;  // N 1.0
    bool value;
    const char* error;  // nullptr: read as `value`
  };
  const Case cases[] = {
      {"1", true, nullptr}, {"0", false, nullptr}, {"T", true, nullptr}, {"t", true, nullptr},
      {"F", false, nullptr}, {" ", false, nullptr}, {"*", false, nullptr},
      {"2", false, "'2' is not a valid boolean value"}, {"Y", false, "'Y' is not a valid boolean value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The one stored character appears twice: alone in AUTO_PKO, and behind four blanks in the
    // five places of WIDE. Both fields must read alike, and the error text quotes the character
    // without its padding.
    std::string path = Write(MakeDbf({"AUTO_PKO:N:1:0", "WIDE:N:5:0"}, {" " + c.stored + "    " + c.stored}));
    TDBaseTable conduit(path);
    conduit.Open();
    for (int field : {0, 1}) {
      if (c.error) {
        try {
          conduit.AsBoolean(field);
          ADD_FAILURE() << "read";
        } catch (const EConvertError& e) {
          EXPECT_STREQ(e.what(), c.error);
        }
      } else {
        EXPECT_EQ(conduit.AsBoolean(field), c.value);
      }
    }
    conduit.Close();
    Table server(Flavour::Server, path);
    server.Open();
    // The server flavour takes no number field as a logical, so this throws for each stored
    // character, even "1" and the blank.
    EXPECT_THROW(server.AsBoolean(0), EConvertError);
  }
  // A number with decimals is never a logical.
  TDBaseTable decimals(Write(MakeDbf({"AUTO_PKO:N:3:1"}, {" 1.0"})));
  decimals.Open();
  EXPECT_THROW(decimals.AsBoolean(0), EConvertError);
}

// The conduit converts text from OEM unless the byte names the host's ANSI
// page; 0 and 866 keep the conversion.
TEST_F(OfficeConventions, ConduitBelievesALabelNamingTheAnsiPage) {
  const std::string ansi = platform::Utf8ToAnsi("Хлеб");
  const std::string oem = platform::AnsiToOem(ansi);
  struct Case {
    unsigned char languageDriver;
    std::string stored;
  };
  // Only 0xC9 comes with ANSI bytes. 0x57 names 1252, which is not the host's page, so its text is
  // still read as OEM.
  const Case cases[] = {{0xC9, ansi}, {0x26, oem}, {0x65, oem}, {0x00, oem}, {0x57, oem}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.languageDriver));
    TDBaseTable table(Write(MakeDbf({"NAME:C:4:0"}, {" " + c.stored}, c.languageDriver)));
    table.Open();
    EXPECT_EQ(table.AsString(0), ansi);
    EXPECT_EQ(table.ConvertsText(), c.languageDriver != 0xC9);
  }
}

TEST_F(OfficeConventions, CreatedLanguageDriverReplacesTheFlavours) {
  Table table(Flavour::Server, dir_.File("IN.DBF"));
  table.SetFieldDefs(Schema(TableId::ARTGRP).fields);
  // This has to come before CreateTable, which writes the byte into the header at offset 29.
  table.SetCreatedLanguageDriver(0x26);
  table.CreateTable();
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(dir_.File("IN.DBF"))[29]), 0x26);
  table.Open();
  EXPECT_TRUE(table.ConvertsText());
  table.Append();
  table.SetString(1, platform::Utf8ToAnsi("А"));
  table.Post();
  table.Close();
  // The header of a two-field table takes 32 + 2 * 32 + 1 = 97 bytes; the flag and the 9-wide
  // first field follow, so this is the first byte of field 1. 0x80 is the letter in page 866: the
  // server flavour, which otherwise stores text as given, has converted it because of 0x26.
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(dir_.File("IN.DBF"))[97 + 1 + 9]), 0x80);
}

TEST(DecimalRounding, FromTheDigitsAsWritten) {
  struct Case {
    std::string text;
    int width, decimals;
    std::string stored;  // empty: does not fit or is no number
  };
  // Width counts the sign and the point: 21474836.47 with nine decimals takes 8 + 1 + 9 = 18
  // places and just fits, and the minus makes it 19. Rounding can add a digit, so 9.9999 becomes
  // 10.000 and fits in six, while 999999999.5 becomes a ten-digit number and is refused in nine.
  const Case cases[] = {
      {"21474836.47", 18, 9, "21474836.470000000"},
      {"-21474836.48", 18, 9, ""},  // nine characters before the point
      {"0.1", 18, 9, "       0.100000000"},
      {"1.015", 15, 2, "           1.02"},
      {"1.025", 15, 2, "           1.02"},  // halves to the even neighbour
      {"0.125", 15, 2, "           0.12"},
      {"-0.5", 9, 0, "        0"},
      {"-0.6", 9, 0, "       -1"},
      {"1.5E2", 9, 0, "      150"},
      {"+7", 9, 0, "        7"},
      {"12.5e-1", 15, 4, "         1.2500"},
      {"9.9999", 6, 3, "10.000"},
      {"1E10", 9, 0, ""},
      {"999999999.5", 9, 0, ""},
      {"0.000000000049", 18, 9, "       0.000000000"},
      {"abc", 9, 0, ""},
      {"1.2.3", 9, 0, ""},
      {"", 9, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The question marks make any place the encoder leaves unwritten show up in the comparison.
    std::string out(static_cast<size_t>(c.width), '?');
    bool stored = EncodeDecimalText(c.text, out.data(), c.width, c.decimals);
    EXPECT_EQ(stored, !c.stored.empty());
    if (stored) {
      EXPECT_EQ(out, c.stored);
    }
  }
}

TEST(DecimalRounding, DoublesRoundFromTheirShortestText) {
  std::string out(18, '?');
  ASSERT_TRUE(EncodeFloat(21474836.47, out.data(), 18, 9));
  EXPECT_EQ(out, "21474836.470000000");
  std::string price(15, '?');
  ASSERT_TRUE(EncodeFloat(1.00005, price.data(), 15, 4));
  EXPECT_EQ(price, "         1.0000");  // 1.00005 is a half: to the even neighbour
  // The buffer still holds the previous price, so the encoder has to write all 15 places again,
  // blanks included.
  ASSERT_TRUE(EncodeFloat(1.00015, price.data(), 15, 4));
  EXPECT_EQ(price, "         1.0002");
}

}  // namespace
