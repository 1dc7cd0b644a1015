#include "installer/byte_size_text.h"

#include <utility>

#include "platform/host_locale.h"

namespace installer {

std::string FormatByteSize(std::uint64_t bytes, std::string_view decimalSeparator) {
  constexpr std::uint64_t kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
  if (bytes < kKilo) return std::to_string(bytes) + " bytes";
  const auto [unit, name] = bytes > kGiga ? std::pair{kGiga, " GB"}
                          : bytes > kMega ? std::pair{kMega, " MB"}
                                          : std::pair{kKilo, " KB"};
  // Whole tenths in integers, so that a tie is seen as one and not lost to
  // a binary fraction. The units are powers of two, so bytes * 10 / unit
  // loses nothing that the remainder does not keep.
  std::uint64_t tenths = bytes / unit * 10;
  const std::uint64_t rest = bytes % unit * 10;  // below unit * 10, no overflow
  tenths += rest / unit;
  const std::uint64_t twiceRemainder = rest % unit * 2;
  if (twiceRemainder > unit || (twiceRemainder == unit && tenths % 2 == 1)) ++tenths;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    text += decimalSeparator;
    text += static_cast<char>('0' + tenths % 10);
  }
  return text + name;
}

std::string FormatByteSize(std::uint64_t bytes) { return FormatByteSize(bytes, platform::HostDecimalSeparator()); }

}  // namespace installer
