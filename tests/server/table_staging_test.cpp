// Received tables as they land in IN, and office tables as they leave OUT.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/server/exchange_fixture.h"

namespace server_testing {
namespace {

// Runs whole exchanges for one agent, whose folders SetUp makes afresh for each test. Exchange
// plays the handheld and returns the server's replies, and the tests then look at the files the
// session left in IN or OUT.
class TableStaging : public ExchangeTest {
protected:
  void SetUp() override { MakeAgent("Ivan1"); }

  // Replies after "OK" to the handheld's lines.
  std::vector<std::string> Exchange(const std::string& lines) {
    auto channel = Session(Greeting("Ivan1") + A(lines));
    std::vector<std::string> replies = channel->Lines();
    EXPECT_FALSE(replies.empty());
    // The first reply is the "OK" to the greeting. The check above does not stop the function, so
    // the test for empty is needed: erasing from an empty vector is undefined.
    if (!replies.empty()) replies.erase(replies.begin());
    return replies;
  }

  // The records of a received file, without the header and the end byte.
  std::string Records(const std::string& file, size_t headerLength) {
    std::string bytes = testing_support::ReadBytes(InFile("Ivan1", file));
    // A file with no records is still a header and one end byte and gives an empty string.
    // Anything shorter, a missing file included, gives this text, which cannot be taken for a
    // record.
    if (bytes.size() < headerLength + 1) return "(no file)";
    return bytes.substr(headerLength, bytes.size() - headerLength - 1);
  }
};

// A SALEPAY record as the server stores it, from its ten stored texts.
std::string SalePayRecord(const std::vector<std::string>& values) {
  static const size_t widths[] = {9, 9, 8, 20, 18, 250, 10, 1, 1, 1};
  static const bool number[] = {true, true, false, false, true, false, false, false, false, false};
  // The first byte of a dBase record is its deletion mark, and a blank means the record is not
  // deleted. The widths add up to 327, so a whole record has 328 bytes.
  std::string record = " ";
  for (size_t i = 0; i < 10; ++i) {
    std::string value = i < values.size() ? values[i] : "";
    // Numbers stand at the right of their field and texts at the left. A value that is not given
    // becomes a field full of blanks in both cases.
    record += number[i] ? Right(value, widths[i]) : Left(value, widths[i]);
  }
  return record;
}

TEST_F(TableStaging, ReceivedValues) {
  struct Case {
    const char* line;  // UTF-8, · between values
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      // Three values of ten: the rest stay blank.
      {"41·7·25.12.2006", {"41", "7", "20061225"}},
      // Values past the table's fields are never looked at.
      {"41·7·1.2.2006·····F·F·F·x·y·z", {"41", "7", "20060201", "", "", "", "", "F", "F", "F"}},
      // Numbers are rounded to the field's decimals, exponents allowed.
      {"12.7·-0.4··· 1.5E2 ", {"13", "0", "", "", "150.000000000"}},
      {"-3·+2···2.0000000004", {"-3", "2", "", "", "2.000000000"}},
      // From the digits as received, never with a double's noise.
      {"1····21474836.47", {"1", "", "", "", "21474836.470000000"}},
      {"1····0.0000000015", {"1", "", "", "", "0.000000002"}},
      // Text goes to the OEM code page and is cut at the field's width.
      {"1···АБВ··· 1234567890123", {"1", "", "", "\x80\x81\x82", "", "", " 123456789"}},
      // Logical values by the beginning of False or True, in any case.
      {"1·······f·TRU·fALSE", {"1", "", "", "", "", "", "", "F", "T", "F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Exchange("SALEPAY·1\n" + std::string(c.line) + "\nWAITING\n"), std::vector<std::string>{"WAITING"});
    EXPECT_EQ(Records("SALEPAY.dbf", 353), SalePayRecord(c.stored));
  }
}

// LANGDRIVER=OEM: the same OEM text under the byte that names it, which
// office tools read right; the default names the ANSI page.
TEST_F(TableStaging, ReceivedTablesLabelledAsTheSettingsSay) {
  for (bool oemLabel : {false, true}) {
    SCOPED_TRACE(oemLabel);
    host_.settings.oemLabel = oemLabel;
    EXPECT_EQ(Exchange("SALEPAY·1\n1·····АБВ ёЁ\nWAITING\n"), std::vector<std::string>{"WAITING"});
    std::string bytes = testing_support::ReadBytes(InFile("Ivan1", "SALEPAY.dbf"));
    ASSERT_GT(bytes.size(), 29u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), oemLabel ? 0x26 : 0xC9);
    EXPECT_EQ(Records("SALEPAY.dbf", 353), SalePayRecord({"1", "", "", "", "", "\x80\x81\x82 \xF1\xF0"}));
  }
}

TEST_F(TableStaging, EachHeaderStartsAFreshFile) {
  // The second header replaces the first table, whatever case it is named in.
  Exchange("SALEPAY·1\n1\nsalepay·1\n2\nWAITING\n");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(work_ + "Ivan1" + sep + "IN"))
    files.push_back(entry.path().filename().string());
  // Names that differ only in case are one file on Windows but two on Linux, so the folder is
  // listed to prove that a single file is left. Either spelling will do.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0] == "salepay.dbf" || files[0] == "SALEPAY.dbf") << files[0];
  EXPECT_EQ(Records(files[0], 353), SalePayRecord({"2"}));
}

TEST_F(TableStaging, LowerCaseHeaderCreatesFileAsNamed) {
  EXPECT_EQ(Exchange("sale·2\n1\n2\nWAITING\n"), std::vector<std::string>{"WAITING"});
  std::string bytes = testing_support::ReadBytes(InFile("Ivan1", "sale.dbf"));
  // Seventeen fields give a header of 32 + 17 * 32 + 1 = 577 bytes; two records of 312 bytes and
  // the end byte follow.
  ASSERT_EQ(bytes.size(), 577u + 2 * 312 + 1);
  EXPECT_EQ(bytes.substr(32, 11), std::string("SALE_ID\0\0\0\0", 11));
  // The sixth field's description starts at 32 + 5 * 32 = 192. Its name takes 11 bytes filled up
  // with zeros, its type is at offset 11, its width at 16 and its decimals at 17.
  EXPECT_EQ(bytes.substr(32 + 5 * 32, 6), std::string("COST\0\0", 6));
  EXPECT_EQ(bytes[32 + 5 * 32 + 11], 'N');
  EXPECT_EQ(bytes[32 + 5 * 32 + 16], 18) << "server floats are N 18.9";
  EXPECT_EQ(bytes[32 + 5 * 32 + 17], 9);
}

TEST_F(TableStaging, OfficeTablesSent) {
  const std::vector<std::string> price5 = {"PRICE_ID:N:9:0", "ARTICLE_ID:N:9:0", "CATEGOR_ID:N:9:0", "PRICE4:N:15:4",
                                           "VALID_TO:D:8:0"};
  const std::vector<std::string> priceFlag = {"PRICE_ID:N:9:0", "ACTIVE:L:1:0", "NOTE:C:10:0"};
  struct OfficeFile {
    const char* name;
    std::string bytes;
  };
  struct Case {
    const char* what;
    std::vector<OfficeFile> files;
    std::vector<std::string> sent;  // UTF-8, before the closing WAITING
  };
  const std::string ivanov = platform::AnsiToOem(A("  Иванов"));
  // The number after a table's name counts record slots, deleted ones included, so "ARTICLE·3" may
  // be followed by two lines. A table whose records are all deleted still sends its name, one
  // without slots sends nothing. ARTICLE sends its fourth field before its third, and zeros at the
  // end of a fraction go: 10.0000 and 2.5000 become "10·2.5". A logical field is empty when blank,
  // but False when it holds "?".
  const Case cases[] = {
      {"no office tables", {}, {}},
      {"a deleted record is counted but not sent",
       {{"ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"5", "", "2.5000", "10.0000"}},
                                                    {{"6", "", "1.0000", "1.0000"}, true},
                                                    {{"7", "", "3.0000", "0.0000"}}})}},
       {"ARTICLE·3", "5·10·2.5", "7·0·3"}},
      {"every record deleted", {{"ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"5"}, true}})}}, {"ARTICLE·1"}},
      {"no record slot at all", {{"ARTICLE.DBF", OfficeDbf(kOfficeArticle, {})}}, {}},
      {"CLIENT sends four of its sixteen fields, text back in ANSI",
       {{"CLIENT.DBF", OfficeDbf(kOfficeClient, {{{"7", "2", "1", "", "5.0000", "", ivanov + "  ", "Kyiv"}}})}},
       {"CLIENT·1", "7··  Иванов·1"}},
      {"PRICE sends every field of its file",
       {{"PRICE.DBF", OfficeDbf(price5, {{{"1", "5", "2", "12.3400", "20061225"}}, {{"2", "6", "2", "0.0001"}}}, 0)}},
       {"PRICE·2", "1·5·2·12.34·25.12.2006", "2·6·2·0.0001·"}},
      {"logical fields as True and False",
       {{"price.dbf", OfficeDbf(priceFlag, {{{"1", "T", "x"}}, {{"2", "F"}}, {{"3", "?"}}, {{"4"}}}, 0)}},
       {"PRICE·4", "1·True·x", "2·False·", "3·False·", "4··"}},
      {"in order ARTICLE, CLIENT, PRICE",
       {{"PRICE.DBF", OfficeDbf(priceFlag, {{{"9"}}}, 0)},
        {"Client.Dbf", OfficeDbf(kOfficeClient, {{{"8"}}})},
        {"article.dbf", OfficeDbf(kOfficeArticle, {{{"7"}}})}},
       {"ARTICLE·1", "7··", "CLIENT·1", "8···", "PRICE·1", "9··"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the tables of the case before, which would otherwise be sent again in this one.
    std::filesystem::remove_all(work_ + "Ivan1" + sep + "OUT");
    MakeAgent("Ivan1");
    for (const OfficeFile& file : c.files) PutOffice("Ivan1", file.name, file.bytes);
    std::vector<std::string> expected;
    for (const std::string& line : c.sent) expected.push_back(A(line));
    expected.push_back("WAITING");
    EXPECT_EQ(Exchange("WAITING\n"), expected);
  }
}

TEST_F(TableStaging, OfficeTableWithoutANamedColumn) {
  PutOffice("Ivan1", "ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"5"}}}));
  PutOffice("Ivan1", "CLIENT.DBF", OfficeDbf({"CLIENT_ID:N:9:0", "NAME:C:50:0", "CATEGOR_ID:N:9:0"}, {{{"7"}}}));
  EXPECT_EQ(Exchange("WAITING\n"), (std::vector<std::string>{A("ARTICLE·1"), A("5··"), A("CLIENT·1")}));
  EXPECT_EQ(host_.log[host_.log.size() - 2], "IP: 127.0.0.1 - Field 'DEBT_CASH' not found (CLIENT.DBF)");
  EXPECT_TRUE(host_.finished.empty());
}

TEST_F(TableStaging, ByeDeletesOnlyTheOfficeTables) {
  // All five files get the same bytes, so only their names can decide which are deleted, and those
  // match in any case.
  const std::string empty = OfficeDbf(kOfficeArticle, {});
  for (const char* name : {"ARTICLE.DBF", "client.dbf", "Price.Dbf", "SALE.DBF", "notes.txt"})
    PutOffice("Ivan1", name, empty);
  Exchange("BYE\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(work_ + "Ivan1" + sep + "OUT"))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order. Sorted by byte value, capitals come before small
  // letters, which puts SALE.DBF first.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"SALE.DBF", "notes.txt"}));
}

}  // namespace
}  // namespace server_testing
