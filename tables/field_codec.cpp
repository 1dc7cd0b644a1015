#include "tables/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace tables {

bool IsValidDate(const Date& date) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) return false;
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
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  if (ec != std::errc()) return false;
  return EncodeDecimalText(std::string_view(digits, static_cast<size_t>(end - digits)), out, width, decimals);
}

bool EncodeDecimalText(std::string_view text, char* out, int width, int decimals) {
  // Taken apart into sign, digits and the place of the point among them.
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::string digits;
  long point = -1;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '.' && point < 0) {
      point = static_cast<long>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  if (point < 0) point = static_cast<long>(digits.size());
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool down = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) down = text[at++] == '-';
    long exponent = 0;
    size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
      if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
    if (at == first) return false;
    point += down ? -exponent : exponent;
  }
  if (at != text.size()) return false;

  // Drop leading zeros; a point before the digits becomes zeros in front.
  size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    digits.clear();
    point = 0;
  } else {
    digits.erase(0, lead);
    point -= static_cast<long>(lead);
  }
  if (point > 300) return false;  // far wider than any field
  if (point < 0) {
    if (-point > decimals + 1) {
      digits.clear();
      point = 0;
    } else {
      digits.insert(0, static_cast<size_t>(-point), '0');
      point = 0;
    }
  }
  // Integer part and exactly `decimals` decimals, then the first dropped digit rounds.
  const size_t keep = static_cast<size_t>(point) + static_cast<size_t>(decimals);
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
  // Halves go to the even neighbour, as they do for a double that is one.
  const bool half = digits[keep] == '5' && digits.find_first_not_of('0', keep + 1) == std::string::npos;
  const bool odd = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
  const bool up = digits[keep] > '5' || (digits[keep] == '5' && (!half || odd));
  digits.resize(keep);
  if (up) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(0, 1, '1');
      ++point;
    } else {
      ++digits[i - 1];
    }
  }
  std::string whole = digits.substr(0, static_cast<size_t>(point));
  std::string fraction = digits.substr(static_cast<size_t>(point));
  size_t nonZero = whole.find_first_not_of('0');
  whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
  // A value that rounds to zero is stored as zero, without a sign.
  if (whole == "0" && fraction.find_first_not_of('0') == std::string::npos) negative = false;
  std::string result = (negative ? "-" : "") + whole;
  if (decimals > 0) result.append(".").append(fraction);
  if (result.size() > static_cast<size_t>(width)) return false;
  RightAlign(result.data(), result.size(), out, width);
  return true;
}

void EncodeDate(const Date& date, char* out) {
  int parts[] = {date.year, date.month, date.day};
  int widths[] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    int value = parts[p];
    for (int i = widths[p] - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    out += widths[p];
  }
}

void EncodeLogical(bool value, char* out) { *out = value ? 'T' : 'F'; }

void EncodeText(std::string_view text, char* out, int width) {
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
  return ec == std::errc() && stop == end;
}

bool ParseFloat(std::string_view text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || *begin == '+') return false;
  auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  return ec == std::errc() && stop == end && std::isfinite(value);
}

bool ParseStoredDate(std::string_view text, Date& date) {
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
  return IsValidDate(date);
}

bool IsStarFill(std::string_view bytes) {
  bool star = false;
  for (char c : bytes) {
    if (c == '*') star = true;
    else if (c != ' ') return false;
  }
  return star;
}

}  // namespace tables
