#pragma once
// One line of the HotSync Manager's output. The window's thread prints too,
// so a line is written whole under a lock and flushed at once: whoever reads
// the output through a pipe sees each line as it happens.
#include <cstdio>
#include <string_view>

namespace palm {

void PrintLine(std::FILE* stream, std::string_view ansiText);
inline void PrintLine(std::string_view ansiText) { PrintLine(stdout, ansiText); }

}  // namespace palm
