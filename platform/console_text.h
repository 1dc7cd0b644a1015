#pragma once
// Text between the programs' ANSI code page and the user's console, files
// and command line. On Linux the user's side is UTF-8 throughout. On
// Windows a console shows UTF-16 and what is printed to a stream goes in the
// console's own code page, while files, pipes and arguments stay ANSI.
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Writes the text and a line break: to a Windows console as UTF-16, to a
// file or pipe on Windows as it is, to anything on Linux as UTF-8.
void WriteAnsiLine(std::FILE* stream, std::string_view ansiText);

// ANSI text for printing on the user's terminal.
std::string AnsiToTerminal(std::string_view ansi);
// Text of a file or argument the user wrote, to the ANSI code page.
std::string UserTextToAnsi(std::string_view text);
// ANSI text for a file the user will read.
std::string AnsiToUserText(std::string_view ansi);

}  // namespace platform
