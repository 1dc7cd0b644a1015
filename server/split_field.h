#pragma once
// Fields of a protocol line are separated by the byte 0xB7 (the middle dot
// of code page 1251); there is no quoting, so a value never holds that byte.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

inline constexpr char kFieldSeparator = '\xB7';

struct SplitResult {
  std::string_view field;
  std::size_t stop;  // 1-based position of the separator, or the line length + 1
};

// The bytes from the 1-based position `start` up to, not including, the
// next separator or the end of the line. The next field starts at stop + 1;
// past the end of the line the field is empty and stop is `start`.
SplitResult SplitField(std::string_view line, std::size_t start);

// Only this many values of a record line are looked at.
inline constexpr std::size_t kRecordValues = 30;
// Views into the line: valid as long as the line's bytes are.
using RecordValues = std::array<std::string_view, kRecordValues>;

// The first 30 values of a record line; missing ones are empty.
RecordValues SplitRecordLine(std::string_view line);

}  // namespace server
