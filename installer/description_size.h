#pragma once
// The size shown beside an installation file's description: below 1024
// bytes the count and " bytes"; up to 1024 KB inclusive in KB, then MB,
// above 1 GB in GB; one decimal place, a tie going to the even neighbour,
// no trailing zero, the given decimal separator ("1.5 KB", "1024 KB",
// "2 MB").
#include <cstdint>
#include <string>

std::string SizeText(std::uint64_t bytes, char decimalSeparator);
