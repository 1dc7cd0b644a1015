#include "tables/field_codec.h"

#include <bit>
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

namespace {
constexpr std::uint64_t kEightBlanks = 0x2020202020202020u;

// Small copies and fills without a library call: fields are short, and a
// call costs more than the bytes. Overlapping fixed-size moves cover every size.
void FillBlanks(char* out, size_t size) {
  if (size >= 16) {
    static constexpr char kSixteenBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    char* last = out + size - 16;
    for (; out < last; out += 16) std::memcpy(out, kSixteenBlanks, 16);
    std::memcpy(last, kSixteenBlanks, 16);
  } else if (size >= 8) {
    char* last = out + size - 8;
    for (; out < last; out += 8) std::memcpy(out, &kEightBlanks, 8);
    std::memcpy(last, &kEightBlanks, 8);
  } else if (size >= 4) {
    std::memcpy(out, &kEightBlanks, 4);
    std::memcpy(out + size - 4, &kEightBlanks, 4);
  } else if (size >= 1) {
    out[0] = out[size / 2] = out[size - 1] = ' ';
  }
}

void CopyBytes(char* out, const char* in, size_t size) {
  if (size > 32) {
    std::memcpy(out, in, size);
  } else if (size >= 16) {
    std::memcpy(out, in, 16);
    std::memcpy(out + size - 16, in + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + size - 8, in + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + size - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + size - 4, &tail, 4);
  } else if (size >= 1) {
    const char first = in[0], middle = in[size / 2], last = in[size - 1];
    out[0] = first;
    out[size / 2] = middle;
    out[size - 1] = last;
  }
}
}  // namespace

namespace {
// Where the first byte other than a blank is among `size` bytes from `at`,
// eight at a time on a little-endian machine; `size` when there is none.
size_t FirstNonBlank(const char* at, size_t size) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, at + i, 8);
      if (word != kEightBlanks) return i + static_cast<size_t>(std::countr_zero(word ^ kEightBlanks)) / 8;
    }
  }
  while (i < size && at[i] == ' ') ++i;
  return i;
}

// How many of `size` bytes from `at` are left once trailing blanks are cut.
size_t LengthWithoutTrailingBlanks(const char* at, size_t size) {
  size_t end = size;
  if constexpr (std::endian::native == std::endian::little) {
    for (; end >= 8; end -= 8) {
      std::uint64_t word;
      std::memcpy(&word, at + end - 8, 8);
      if (word != kEightBlanks) return end - static_cast<size_t>(std::countl_zero(word ^ kEightBlanks)) / 8;
    }
  }
  while (end > 0 && at[end - 1] == ' ') --end;
  return end;
}
}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  const size_t begin = FirstNonBlank(text.data(), text.size());
  return text.substr(begin, LengthWithoutTrailingBlanks(text.data() + begin, text.size() - begin));
}

std::string_view TrimRightBlanks(std::string_view text) {
  return text.substr(0, LengthWithoutTrailingBlanks(text.data(), text.size()));
}

namespace {
void RightAlign(const char* digits, size_t size, char* out, int width) {
  FillBlanks(out, static_cast<size_t>(width) - size);
  CopyBytes(out + width - size, digits, size);
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPowers = 22;  // 10^22 is the last power of ten a double holds exactly
constexpr std::uint64_t kWholePowersOfTen[] = {1u,          10u,          100u,          1000u,
                                               10000u,      100000u,      1000000u,      10000000u,
                                               100000000u,  1000000000u,  10000000000u,  100000000000u,
                                               1000000000000u, 10000000000000u, 100000000000000u,
                                               1000000000000000u};

// "00".."99", two digits a step.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Four digits of `value` (below 10000), zeros in front, ending just before `end`.
void FourDigitsBefore(char* end, std::uint32_t value) {
  const std::uint32_t high = value / 100 * 2, low = value % 100 * 2;
  end[-4] = kDigitPairs[high];
  end[-3] = kDigitPairs[high + 1];
  end[-2] = kDigitPairs[low];
  end[-1] = kDigitPairs[low + 1];
}

// The decimal digits of `value`, written backwards ending just before `end`;
// returns where they start. Eight digits at a time in two independent halves,
// so that the divisions do not wait on each other.
char* DigitsBefore(char* end, std::uint64_t value) {
  while (value >= 100000000) {
    const auto eight = static_cast<std::uint32_t>(value % 100000000);
    value /= 100000000;
    FourDigitsBefore(end, eight % 10000);
    FourDigitsBefore(end - 4, eight / 10000);
    end -= 8;
  }
  auto rest = static_cast<std::uint32_t>(value);
  while (rest >= 100) {
    const std::uint32_t pair = rest % 100 * 2;
    rest /= 100;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (rest >= 10) {
    *--end = kDigitPairs[rest * 2 + 1];
    *--end = kDigitPairs[rest * 2];
  } else {
    *--end = static_cast<char>('0' + rest);
  }
  return end;
}

// `units` ten-to-the-`decimals`ths as "[-]whole[.fraction]", right-aligned in `width`.
bool StoreScaled(std::uint64_t units, bool negative, int decimals, char* out, int width) {
  char text[32];
  char* const end = text + sizeof text;
  char* begin = DigitsBefore(end, units);
  // At least one digit before the point.
  while (end - begin < decimals + 1) *--begin = '0';
  const size_t digits = static_cast<size_t>(end - begin), fraction = static_cast<size_t>(decimals);
  const bool sign = negative && units != 0;
  const size_t size = sign + digits + (fraction > 0);
  if (size > static_cast<size_t>(width)) return false;
  char* at = out + (static_cast<size_t>(width) - size);
  FillBlanks(out, static_cast<size_t>(at - out));
  if (sign) *at++ = '-';
  CopyBytes(at, begin, digits - fraction);
  at += digits - fraction;
  if (fraction > 0) {
    *at++ = '.';
    CopyBytes(at, end - fraction, fraction);
  }
  return true;
}
}  // namespace

bool EncodeInteger(std::int64_t value, char* out, int width) {
  char digits[24];
  char* end = digits + sizeof digits;
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char* begin = DigitsBefore(end, magnitude);
  if (value < 0) *--begin = '-';
  const size_t size = static_cast<size_t>(end - begin);
  if (size > static_cast<size_t>(width)) return false;
  RightAlign(begin, size, out, width);
  return true;
}

bool EncodeFloat(double value, char* out, int width, int decimals) {
  if (!std::isfinite(value)) return false;
  // Most values are a whole number of the field's smallest steps, k / 10^decimals,
  // that reads back as the same double. While the double's steps are finer
  // than the field's (|k| below 2^51), no other text with that many decimals
  // reads back as it, so that text is the shortest text rounded: store k
  // straight away. The check by division is exact: both sides are exact doubles.
  if (decimals >= 0 && decimals <= kExactPowers) {
    const double scale = kPowersOfTen[decimals];
    const double product = std::fabs(value) * scale;
    if (product < 0x1p51) {
      // Any whole number near the product will do: the check decides. Signed
      // conversions, which the processor has instructions for.
      const std::int64_t units = static_cast<std::int64_t>(product + 0.5);
      if (static_cast<double>(units) / scale == std::fabs(value))
        return StoreScaled(static_cast<std::uint64_t>(units), value < 0, decimals, out, width);
    }
  }
  char digits[32];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  if (ec != std::errc()) return false;
  return EncodeDecimalText(std::string_view(digits, static_cast<size_t>(end - digits)), out, width, decimals);
}

bool EncodeDecimalText(std::string_view text, char* out, int width, int decimals) {
  if (width < 1 || width > kMaxFieldWidth || decimals < 0) return false;
  // Taken apart, without copying, into sign, the run of digits (with at most
  // one point inside it) and the exponent.
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const size_t runStart = at;
  long count = 0;  // digits in the run
  long point = -1;  // digits before the point
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      ++count;
    } else if (c == '.' && point < 0) {
      point = count;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  const long dotAt = point;  // -1 without a point
  if (point < 0) point = count;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool down = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) down = text[at++] == '-';
    long exponent = 0;
    const size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
      if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
    if (at == first) return false;
    point += down ? -exponent : exponent;
  }
  if (at != text.size()) return false;

  // The k-th digit of the run, stepping over the point.
  auto runDigit = [&](long k) {
    return text[runStart + static_cast<size_t>(k) + (dotAt >= 0 && k >= dotAt ? 1 : 0)];
  };
  // Without leading zeros the value is 0.d0 d1 d2 ... times 10^point, and
  // every digit outside 0..size-1 is a zero.
  long lead = 0;
  while (lead < count && runDigit(lead) == '0') ++lead;
  const long size = count - lead;
  point = size == 0 ? 0 : point - lead;
  auto digit = [&](long i) { return i >= 0 && i < size ? runDigit(lead + i) : '0'; };

  // Too wide whatever the rounding: the whole part alone has `point` digits,
  // and the shortest number with decimals is "0." and the decimals.
  if (point > width || (decimals > 0 && decimals + 2 > width)) return false;

  // The integer part and exactly `decimals` decimals; the first dropped digit
  // rounds, halves to the even neighbour, as they do for a double that is one.
  const long keep = point + decimals;
  const long low = point < 0 ? point : 0;  // the first kept digit
  char kept[2 * kMaxFieldWidth + 2];
  char* const digits = kept + 1;  // room in front for a carry
  long kept_count = keep - low;
  for (long i = 0; i < kept_count; ++i) digits[i] = digit(low + i);
  const char dropped = digit(keep);
  bool up = dropped > '5';
  if (dropped == '5') {
    for (long i = keep + 1 > 0 ? keep + 1 : 0; i < size && !up; ++i) up = digit(i) != '0';
    if (!up) up = (digit(keep - 1) - '0') % 2 == 1;
  }
  char* begin = digits;
  if (up) {
    long i = kept_count;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      *--begin = '1';
      ++kept_count;
    } else {
      ++digits[i - 1];
    }
  }
  // A value that rounds to zero is stored as zero, without a sign.
  bool zero = true;
  for (char* c = begin; c < begin + kept_count && zero; ++c) zero = *c == '0';
  char result[2 * kMaxFieldWidth + 4];
  char* end = result;
  if (negative && !zero) *end++ = '-';
  const long whole = kept_count - decimals;  // digits before the point; none means "0"
  if (whole > 0) {
    std::memcpy(end, begin, static_cast<size_t>(whole));
    end += whole;
  } else {
    *end++ = '0';
  }
  if (decimals > 0) {
    *end++ = '.';
    std::memcpy(end, begin + kept_count - decimals, static_cast<size_t>(decimals));
    end += decimals;
  }
  const size_t length = static_cast<size_t>(end - result);
  if (length > static_cast<size_t>(width)) return false;
  RightAlign(result, length, out, width);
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
  size_t size = text.size() < static_cast<size_t>(width) ? text.size() : static_cast<size_t>(width);
  CopyBytes(out, text.data(), size);  // nothing read for an empty view, which may carry no pointer
  FillBlanks(out + size, static_cast<size_t>(width) - size);
}

void EncodeTextOverBlanks(std::string_view text, char* out, int width) {
  size_t size = text.size() < static_cast<size_t>(width) ? text.size() : static_cast<size_t>(width);
  CopyBytes(out, text.data(), size);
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

namespace {
// Plain "[-]digits[.digits]" with at most 15 digits, as number fields
// mostly hold: the digits make an exact double and so does the power of ten,
// so their quotient is the correctly rounded value, as from_chars gives it.
bool ParseShortDecimal(const char* begin, const char* end, double& value) {
  const bool negative = begin != end && *begin == '-';
  if (negative) ++begin;
  const char* point = begin;
  while (point != end && *point != '.') ++point;
  const char* fraction = point == end ? end : point + 1;
  const std::ptrdiff_t wholeCount = point - begin, decimals = end - fraction;
  if (wholeCount == 0 || (point != end && decimals == 0) || wholeCount + decimals > 15) return false;
  // Two digits a step, the whole part and the decimals as separate chains.
  auto digitsOf = [](const char* at, const char* stop, std::uint64_t& digits) {
    digits = 0;
    if ((stop - at) % 2 != 0) {
      const unsigned d = static_cast<unsigned>(*at++ - '0');
      if (d > 9) return false;
      digits = d;
    }
    for (; at != stop; at += 2) {
      const unsigned high = static_cast<unsigned>(at[0] - '0'), low = static_cast<unsigned>(at[1] - '0');
      if (high > 9 || low > 9) return false;
      digits = digits * 100 + high * 10 + low;
    }
    return true;
  };
  std::uint64_t whole, part;
  if (!digitsOf(begin, point, whole) || !digitsOf(fraction, end, part)) return false;
  const double magnitude =
      static_cast<double>(whole * kWholePowersOfTen[decimals] + part) / kPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}
}  // namespace

bool ParseFloat(std::string_view text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || *begin == '+') return false;
  if (ParseShortDecimal(begin, end, value)) return true;
  auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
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

bool IsStarFill(std::string_view bytes) {
  bool star = false;
  for (char c : bytes) {
    if (c == '*') star = true;
    else if (c != ' ') return false;
  }
  return star;
}

}  // namespace tables
