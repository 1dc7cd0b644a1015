#pragma once
// Sizes as the installer shows them: "1023 bytes", "1,5 KB", "2 MB". Below
// 1024 the count itself; up to 1 MB inclusive in KB, up to 1 GB inclusive in
// MB, above that in GB. The quotient is rounded to one decimal place, a tie
// going to the even neighbour, and written without trailing zeros.
#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

std::string FormatByteSize(std::uint64_t bytes, std::string_view decimalSeparator);

// With the decimal separator of the user's locale.
std::string FormatByteSize(std::uint64_t bytes);

}  // namespace installer
