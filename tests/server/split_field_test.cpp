/*
 * Checks the splitting of a line at the byte \xB7, value by value and as a whole record. The first
 * test pins the position rules that the last one relies on when it walks SplitField along a line
 * to get the values expected of SplitRecordLine.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/split_field.h"

namespace {

using server::SplitField;

TEST(SplitField, FieldAndStopPosition) {
  struct Case {
    const char* line;
    size_t start;
    const char* field;
    size_t stop;
  };
  // Positions count from 1, and stop is the separator's position or, at the end of the text,
  // length + 1: "12" from 6 stops at 8 in a line of 7. Literals break after \xB7 because the hex
  // escape would swallow following hex digits.
  const Case cases[] = {
      {"SALE\xB7" "12", 1, "SALE", 5},
      {"SALE\xB7" "12", 6, "12", 8},
      {"SALE", 1, "SALE", 5},
      {"\xB7\xB7x", 1, "", 1},
      {"\xB7\xB7x", 2, "", 2},
      {"\xB7\xB7x", 3, "x", 4},
      {"", 1, "", 1},
      {"ab", 3, "", 3},   // just past the end
      {"ab", 9, "", 9},   // far past it
  };
  for (const Case& c : cases) {
    server::SplitResult result = SplitField(c.line, c.start);
    EXPECT_EQ(result.field, c.field) << c.line << " from " << c.start;
    EXPECT_EQ(result.stop, c.stop) << c.line << " from " << c.start;
  }
}

TEST(SplitField, RecordLineKeepsThirtyValues) {
  std::string line;
  // Values 31 and 32 must not disturb the 30th.
  for (int i = 1; i <= 32; ++i) {
    if (i > 1) line += '\xB7';
    line += std::to_string(i);
  }
  server::RecordValues values = server::SplitRecordLine(line);
  EXPECT_EQ(values[0], "1");
  EXPECT_EQ(values[29], "30");

  // A short line leaves its missing values empty, so "30" must be gone from the last one.
  values = server::SplitRecordLine("a\xB7\xB7" "c");
  EXPECT_EQ(values[0], "a");
  EXPECT_EQ(values[1], "");
  EXPECT_EQ(values[2], "c");
  EXPECT_EQ(values[3], "");
  EXPECT_EQ(values[29], "");
}

TEST(SplitField, RecordLineGivesWhatFieldByFieldGives) {
  std::string thirty, thirtyOne;
  for (int i = 1; i <= 31; ++i) {
    if (i > 1) thirtyOne += '\xB7';
    thirtyOne.append("v").append(std::to_string(i));
    // Copied before the 31st value joins, so it holds 30 values and 29 separators.
    if (i == 30) thirty = thirtyOne;
  }
  const std::string lines[] = {
      "",
      "x",
      "\xB7",
      "a\xB7",
      "\xB7" "b",
      "\xB7\xB7\xB7",
      "1\xB7 2 \xB7\xB7" "4",
      thirty,
      thirty + "\xB7",
      thirtyOne,
  };
  for (const std::string& line : lines) {
    server::RecordValues values = server::SplitRecordLine(line);
    std::size_t position = 1;
    for (std::size_t i = 0; i < server::kRecordValues; ++i) {
      server::SplitResult expected = SplitField(line, position);
      EXPECT_EQ(values[i], expected.field) << "value " << i << " of \"" << line << "\"";
      // Steps over the separator. Past the end stop equals start, so for "x" position runs 1, 3, 4
      // and the fields stay empty.
      position = expected.stop + 1;
    }
  }
}

}  // namespace
