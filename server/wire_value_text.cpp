/*
 * Formats numbers, dates and logicals as text and parses them back without using the locale.
 * NumberText rounds to decimal digits and an exponent, then places the decimal point itself. The
 * parsers check the whole text and write their result only on success, so a false return leaves
 * the caller's variable unchanged. Number and date parsing drop surrounding spaces first; logical
 * parsing does not.
 */
#include "server/wire_value_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "server/ascii_text.h"

namespace server {
namespace {

constexpr int kSignificantDigits = 15;
// Decimal exponents (of d.ddd form) that are still written without exponent.
constexpr int kLargestPlainExponent = 14;
// 0.00001 has exponent -5 and is still written out; 0.000001 becomes 1E-6.
constexpr int kSmallestPlainExponent = -5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Pads with leading zeros up to the width and never cuts: 7 at width 2 gives 07.
void AppendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

}  // namespace

std::string NumberText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero compares equal to 0 as well, so it is sent without a sign.
  if (value == 0) return "0";

  // Round to 15 significant digits first: the rounded value decides the form.
  char buffer[64];
  // One digit before the point and 14 after it make 15. The sum 0.1 + 0.2 becomes
  // 3.00000000000000e-01 and ends as 0.3, while 999999999999999.9 rounds up to exponent 15 and is
  // sent as 1E15.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                 kSignificantDigits - 1);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (IsDigit(c)) digits += c;
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (negative) out += '-';
  if (exponent > kLargestPlainExponent || exponent < kSmallestPlainExponent) {
    out += digits[0];
    if (digits.size() > 1) out.append(".").append(digits, 1);
    out.append("E").append(std::to_string(exponent));
  } else if (exponent < 0) {
    // For 0.00012 the digits are 12 and the exponent is -4, so three zeros follow the point.
    out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
  } else {
    // The count of digits before the point. 1500 has digits 15 and exponent 3, so two zeros are
    // added; 12.5 has digits 125 and exponent 1, so the point goes after the second digit.
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out.append(digits).append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole).append(".").append(digits, whole);
    }
  }
  return out;
}

std::string DateText(const tables::Date& date) {
  std::string out;
  AppendPadded(out, date.day, 2);
  out += '.';
  AppendPadded(out, date.month, 2);
  out += '.';
  AppendPadded(out, date.year, 4);
  return out;
}

std::string LogicalText(bool value) { return value ? "True" : "False"; }

bool ParseNumberText(std::string_view text, double& value) {
  text = TrimSpaces(text);
  // Check the whole form here: from_chars alone would also take "inf",
  // "nan" and hexadecimal forms.
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  // Counts digits on both sides of the point, so "5." and ".5" pass but "." alone does not.
  size_t digits = 0;
  while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t exponentDigits = 0;
    while (at < text.size() && IsDigit(text[at])) ++at, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (at != text.size()) return false;

  // from_chars takes a leading minus but no plus.
  if (text.front() == '+') text.remove_prefix(1);
  double parsed = 0;
  auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  // A well-formed number can still be too large for a double, such as 1E400; it is refused.
  if (ec != std::errc() || stop != text.data() + text.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool ParseDateText(std::string_view text, int currentYear, tables::Date& date) {
  text = TrimSpaces(text);
  int parts[3] = {0, 0, 0};
  int lengths[3] = {0, 0, 0};
  size_t at = 0;
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    while (at < text.size() && IsDigit(text[at])) {
      // Four digits at most also keeps the sum in parts far from overflow.
      if (++lengths[p] > 4) return false;
      parts[p] = parts[p] * 10 + (text[at] - '0');
      ++at;
    }
    if (lengths[p] == 0) return false;
  }
  if (at != text.size()) return false;

  int year = parts[2];
  if (lengths[2] <= 2) {
    // The year with these last two digits nearest to now, within 50 years.
    year += currentYear / 100 * 100;
    // With 2024 as the current year, 74 gives 2074, but 75 gives 2075, which is beyond 2074 and
    // becomes 1975. With 2060, 05 gives 2005 and moves up to 2105.
    if (year <= currentYear - 50) year += 100;
    if (year > currentYear + 50) year -= 100;
  }
  tables::Date parsed{year, parts[1], parts[0]};
  if (!tables::IsValidDate(parsed)) return false;
  date = parsed;
  return true;
}

bool ParseLogicalText(std::string_view text, bool& value) {
  // Matches a prefix of the word: "f" and "FAL" both mean False. Empty text and text longer than
  // the word match nothing.
  auto startsWord = [&](std::string_view word) {
    if (text.empty() || text.size() > word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (AsciiUpper(text[i]) != AsciiUpper(word[i])) return false;
    return true;
  };
  if (startsWord("False")) {
    value = false;
    return true;
  }
  if (startsWord("True")) {
    value = true;
    return true;
  }
  return false;
}

}  // namespace server
