#include "installer/description_size.h"

std::string SizeText(std::uint64_t bytes, char decimalSeparator) {
  constexpr std::uint64_t kKB = 1024, kMB = kKB * 1024, kGB = kMB * 1024;
  if (bytes < kKB) return std::to_string(bytes) + " bytes";
  const std::uint64_t unit = bytes > kGB ? kGB : bytes > kMB ? kMB : kKB;
  const char* suffix = bytes > kGB ? " GB" : bytes > kMB ? " MB" : " KB";
  // Tenths in whole numbers, so that the tie is exact: bytes * 10 / unit
  // with the remainder deciding the rounding.
  const std::uint64_t scaled = bytes * 10;
  std::uint64_t tenths = scaled / unit;
  const std::uint64_t remainder = scaled % unit;
  if (remainder * 2 > unit || (remainder * 2 == unit && tenths % 2 == 1)) ++tenths;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += decimalSeparator + std::to_string(tenths % 10);
  return text + suffix;
}
