#pragma once
// Text encodings of DBF field values, both directions. Numbers are always
// written and read with "." as the decimal point, independent of any locale.
#include <cstdint>
#include <string_view>

namespace tables {

struct Date {
  int year;
  int month;
  int day;
  friend bool operator==(const Date&, const Date&) = default;
};

bool IsValidDate(const Date& date);

bool IsBlank(std::string_view bytes);
std::string_view TrimBlanks(std::string_view text);      // both ends
std::string_view TrimRightBlanks(std::string_view text);

// A field's width is one byte in its descriptor.
inline constexpr int kMaxFieldWidth = 255;

// Encoders write exactly `width` bytes to `out`, right-aligned numbers padded
// with blanks. The number encoders return false, writing nothing, when the
// value needs more room than the field has (or is not finite).
bool EncodeInteger(std::int64_t value, char* out, int width);
// A double is rounded from its shortest decimal text (the one that reads
// back as the same double), so 21474836.47 stores as 21474836.470000000 and
// not with the binary value's noise digits.
bool EncodeFloat(double value, char* out, int width, int decimals);
// A decimal number as text ([sign] digits [. digits] [e [sign] digits]),
// rounded to `decimals` from its own digits, halves to the even neighbour. False,
// writing nothing, when it is not of that form or needs more room.
bool EncodeDecimalText(std::string_view text, char* out, int width, int decimals);
void EncodeDate(const Date& date, char* out);  // 8 bytes, yyyymmdd
void EncodeLogical(bool value, char* out);     // 1 byte
void EncodeText(std::string_view text, char* out, int width);  // padded or cut
// The same over a field that holds blanks already: only the text is written.
void EncodeTextOverBlanks(std::string_view text, char* out, int width);

// Decoders take text without surrounding blanks. They return false when the
// text is not of that form.
bool ParseInteger(std::string_view text, std::int64_t& value);
bool ParseFloat(std::string_view text, double& value);
// Eight stored digits, yyyymmdd; false unless they form a real calendar date.
bool ParseStoredDate(std::string_view text, Date& date);
// A number field filled with "*" (and blanks): the null of GDAL's writer.
bool IsStarFill(std::string_view bytes);

}  // namespace tables
