#pragma once
// Text between the programs' ANSI code page and the user's terminal or
// files: UTF-8 on Linux; on Windows the console's own code page for what is
// printed, and the ANSI page for files and arguments.
#include <string>
#include <string_view>

namespace tools {

std::string AnsiToTerminal(std::string_view ansi);
// Text of a file or argument the user wrote, to the ANSI code page.
std::string UserTextToAnsi(std::string_view text);
// ANSI text for a file the user will read.
std::string AnsiToUserText(std::string_view ansi);

}  // namespace tools
