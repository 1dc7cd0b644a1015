#pragma once
// Texts from the conduit and the handheld are in the ANSI code page. They
// reach a Windows console as UTF-16 and a Linux terminal as UTF-8; written
// to a file or pipe on Windows they stay ANSI.
#include <cstdio>
#include <string_view>

namespace palm {

void WriteAnsiLine(std::FILE* stream, std::string_view ansiText);

}  // namespace palm
