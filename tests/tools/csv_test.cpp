/*
 * Checks the CSV reader against both line endings, quoted commas and line breaks, doubled quotes
 * and a missing final newline, then has it read the writer's output back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/exception.h"
#include "tools/common/csv.h"

namespace {

std::vector<std::vector<std::string>> ReadAll(const std::string& text) {
  std::istringstream in(text);
  tools::CsvReader reader(in);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  while (reader.ReadRow(row)) rows.push_back(row);
  return rows;
}

TEST(Csv, ReadsWhatSpreadsheetsWrite) {
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},  // no line break at the end
      {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
      {"\"two\nlines\",z\n", {{"two\nlines", "z"}}},
      {",,\n", {{"", "", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text), c.rows) << c.text;
}

TEST(Csv, UnclosedQuoteNamesItsLine) {
  try {
    ReadAll("a\n\"open\n");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "line 2: a quoted field is never closed");
  }
}

TEST(Csv, WrittenRowsReadBack) {
  // The blanks around padded must come back too, and the line break inside the last value must not
  // split the row in two.
  const std::vector<std::string> row = {"plain", "with, comma", "with \"quote\"", "", " padded ", "line\nbreak"};
  std::ostringstream out;
  tools::WriteCsvRow(out, row);
  EXPECT_EQ(ReadAll(out.str()), (std::vector<std::vector<std::string>>{row}));
}

}  // namespace
