/*
 * Converts values to and from the fixed-width characters of a table record, and holds the date
 * check and the blank trimming. The encoders fill exactly the field's width without a terminator:
 * numbers to the right, text to the left. Number encoders return false before touching the output
 * when the value does not fit. The parsers expect text already free of blanks.
 */
#include "tables/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tables {

bool IsValidDate(const Date& date) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) return false;
  // 2000 is a leap year and 1900 is not, as centuries count only when divisible by 400.
  bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  return date.day <= days;
}

bool IsBlank(std::string_view bytes) {
  for (char c : bytes)
    if (c != ' ') return false;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

std::string_view TrimRightBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

namespace {
// The size must not exceed the width, or the subtraction wraps to a huge count; both callers check
// this first.
void RightAlign(const char* digits, size_t size, char* out, int width) {
  std::memset(out, ' ', static_cast<size_t>(width) - size);
  std::memcpy(out + width - size, digits, size);
}
}  // namespace

bool EncodeInteger(std::int64_t value, char* out, int width) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  size_t size = static_cast<size_t>(end - digits);
  if (ec != std::errc() || size > static_cast<size_t>(width)) return false;
  RightAlign(digits, size, out, width);
  return true;
}

bool EncodeFloat(double value, char* out, int width, int decimals) {
  if (!std::isfinite(value)) return false;
  char digits[64];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  // Fixed notation can outgrow the buffer, as 1E70 does with its 71 digits; that counts as not
  // fitting.
  if (ec != std::errc()) return false;
  size_t size = static_cast<size_t>(end - digits);
  // A negative value that rounds to zero is stored as zero, without a sign.
  if (digits[0] == '-' && std::string_view(digits + 1, size - 1).find_first_not_of("0.") == std::string_view::npos) {
    // With two decimals -0.004 gives -0.00 and is stored as 0.00. Dropping the sign before the
    // width check lets it fit a field of four.
    std::memmove(digits, digits + 1, --size);
  }
  if (size > static_cast<size_t>(width)) return false;
  RightAlign(digits, size, out, width);
  return true;
}

void EncodeDate(const Date& date, char* out) {
  int parts[] = {date.year, date.month, date.day};
  int widths[] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    int value = parts[p];
    // Filled from the last digit back, so leading zeros come by themselves: month 3 is written as
    // 03.
    for (int i = widths[p] - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    out += widths[p];
  }
}

void EncodeLogical(bool value, char* out) { *out = value ? 'T' : 'F'; }

void EncodeText(std::string_view text, char* out, int width) {
  // Text wider than the field is cut without notice, unlike a number, which is refused.
  size_t size = text.size() < static_cast<size_t>(width) ? text.size() : static_cast<size_t>(width);
  if (size) std::memcpy(out, text.data(), size);  // an empty view may carry no pointer
  std::memset(out + size, ' ', static_cast<size_t>(width) - size);
}

bool ParseInteger(std::string_view text, std::int64_t& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return false;
  auto [stop, ec] = std::from_chars(begin, end, value);
  // from_chars stops at the first character it cannot use, so "12x" is refused here although value
  // already holds 12. Use value only after a true return.
  return ec == std::errc() && stop == end;
}

bool ParseFloat(std::string_view text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || *begin == '+') return false;
  auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan"; the last test turns them away.
  return ec == std::errc() && stop == end && std::isfinite(value);
}

bool ParseStoredDate(std::string_view text, Date& date) {
  // Exactly eight digits, year first: 20240229 is read as 2024, 2, 29.
  if (text.size() != 8) return false;
  int parts[3] = {0, 0, 0};
  int widths[] = {4, 2, 2};
  size_t at = 0;
  for (int p = 0; p < 3; ++p) {
    for (int i = 0; i < widths[p]; ++i, ++at) {
      char c = text[at];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  date = {parts[0], parts[1], parts[2]};
  // The date is already overwritten when this check fails, so it counts only after a true return.
  return IsValidDate(date);
}

}  // namespace tables
