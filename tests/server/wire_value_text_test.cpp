// Text forms of values on the wire: what the server sends for a stored
// value, and what it accepts from the handheld.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "server/wire_value_text.h"

namespace {

using server::NumberText;

// Fixes the sent form at no more than fifteen significant digits with trailing zeros dropped, so
// 0.1 + 0.2 gives "0.3" and -2.0 / 3 rounds up in its last digit to "-0.666666666666667". Plain
// notation covers sizes from 0.00001 up to 999999999999999; outside that range the exponent form
// takes over. The choice follows the rounding: 999999999999999.9 rounds to sixteen places and so
// becomes "1E15". Negative zero loses its sign.
TEST(NumberText, ShortestWithFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {12.5, "12.5"},
      {-3.75, "-3.75"},
      {0.1 + 0.2, "0.3"},
      {2.675, "2.675"},
      {1.0 / 3, "0.333333333333333"},
      {-2.0 / 3, "-0.666666666666667"},
      {123456789012345, "123456789012345"},
      {999999999999999, "999999999999999"},
      {999999999999999.9, "1E15"},
      {1e15, "1E15"},
      {-1e15, "-1E15"},
      {1234567890123456, "1.23456789012346E15"},
      {1e100, "1E100"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {9.9999999999999999e-6, "0.00001"},
      {0.000001, "1E-6"},
      {-0.0000015, "-1.5E-6"},
      {1.5e-7, "1.5E-7"},
      {2.5e-300, "2.5E-300"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.text;
}

// The reader is wider than the writer: it takes a plus sign, a point with digits on one side only,
// either case of the exponent letter and blanks around the number. A comma, a blank inside, an
// exponent without digits, hexadecimal and a value too large for a double (1e400) are refused, as
// are "inf" and "nan".
TEST(NumberText, AcceptedNumbers) {
  struct Case {
    const char* text;
    bool valid;
    double value;
  };
  const Case cases[] = {
      {"0", true, 0},          {"41", true, 41},         {"-3.75", true, -3.75},  {"+2", true, 2},
      {"150.5", true, 150.5},  {".5", true, 0.5},        {"5.", true, 5},         {"1E15", true, 1e15},
      {"1.5e-7", true, 1.5e-7}, {"2E+3", true, 2000},    {" 7 ", true, 7},        {"", false, 0},
      {" ", false, 0},         {".", false, 0},          {"-", false, 0},         {"2,5", false, 0},
      {"1 000", false, 0},     {"1E", false, 0},         {"1E+", false, 0},       {"E5", false, 0},
      {"0x10", false, 0},      {"inf", false, 0},        {"nan", false, 0},       {"1e400", false, 0},
      {"--1", false, 0},       {"+-1", false, 0},        {"12a", false, 0},       {"1.2.3", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so a parser that reports success without storing a number fails the
    // comparison below. For refused rows the stored value is left unchecked.
    double value = -99;
    EXPECT_EQ(server::ParseNumberText(c.text, value), c.valid) << "'" << c.text << "'";
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Dates go out as day.month.year padded to two, two and four digits, while the reader also takes
// single-digit days and months.
TEST(DateText, BothDirections) {
  EXPECT_EQ(server::DateText({2006, 12, 25}), "25.12.2006");
  EXPECT_EQ(server::DateText({2007, 1, 2}), "02.01.2007");
  EXPECT_EQ(server::DateText({812, 3, 4}), "04.03.0812");

  struct Case {
    const char* text;
    bool valid;
    tables::Date date;
  };
  // With 2026 as the reference, year 76 is exactly 50 years ahead and stays 2076; 77 would be 51
  // ahead and falls back to 1977. Four digits are taken as written, so "0812" is the year 812.
  const Case cases[] = {
      {"25.12.2006", true, {2006, 12, 25}},
      {"1.2.2006", true, {2006, 2, 1}},
      {"29.02.2004", true, {2004, 2, 29}},
      {"25.12.06", true, {2006, 12, 25}},   // two digits: within 50 years of 2026
      {"25.12.76", true, {2076, 12, 25}},
      {"25.12.77", true, {1977, 12, 25}},
      {"25.12.0812", true, {812, 12, 25}},
      {" 25.12.2006 ", true, {2006, 12, 25}},
      {"25/12/2006", false, {}},
      {"29.02.2006", false, {}},
      {"31.04.2006", false, {}},
      {"0.1.2006", false, {}},
      {"1.13.2006", false, {}},
      {"25.12", false, {}},
      {"25.12.2006.1", false, {}},
      {"25..2006", false, {}},
      {"2006-12-25", false, {}},
      {"25.12.20061", false, {}},
      {"1.1.0000", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    tables::Date date{};
    // The reference year is an argument, so the rows with two-digit years do not depend on the day
    // the test runs.
    EXPECT_EQ(server::ParseDateText(c.text, 2026, date), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(date, c.date) << c.text;
    }
  }
}

// Any beginning of "True" or "False" is accepted in either case, down to one letter. Blanks are
// not trimmed here, unlike for numbers and dates: " T" is refused.
TEST(LogicalText, BothDirections) {
  EXPECT_EQ(server::LogicalText(true), "True");
  EXPECT_EQ(server::LogicalText(false), "False");

  struct Case {
    const char* text;
    bool valid;
    bool value;
  };
  const Case cases[] = {
      {"F", true, false},    {"fa", true, false},    {"FALSE", true, false}, {"False", true, false},
      {"t", true, true},     {"Tru", true, true},    {"TRUE", true, true},   {"FALSEX", false, false},
      {"Truth", false, false}, {"Fl", false, false}, {"", false, false},     {" T", false, false},
      {"1", false, false},   {"Y", false, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so an accepted text that stores nothing is
    // noticed.
    bool value = !c.value;
    EXPECT_EQ(server::ParseLogicalText(c.text, value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
