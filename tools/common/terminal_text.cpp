/*
 * Two sets of the same three functions, chosen at compile time: the Windows set converts for the
 * console alone, the other goes through UTF-8.
 */
#include "tools/common/terminal_text.h"

#include "platform/codepage.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tools {

#ifdef _WIN32
std::string AnsiToTerminal(std::string_view ansi) {
  // The console's page is asked for on each call; without a map the bytes pass unchanged.
  const platform::ByteMap* map = platform::MapBetween(platform::AnsiCodePage(), static_cast<int>(GetConsoleOutputCP()));
  return map ? map->Convert(ansi) : std::string(ansi);
}
std::string UserTextToAnsi(std::string_view text) { return std::string(text); }
std::string AnsiToUserText(std::string_view ansi) { return std::string(ansi); }
#else
std::string AnsiToTerminal(std::string_view ansi) { return platform::AnsiToUtf8(ansi); }
std::string UserTextToAnsi(std::string_view text) { return platform::Utf8ToAnsi(text); }
std::string AnsiToUserText(std::string_view ansi) { return platform::AnsiToUtf8(ansi); }
#endif

}  // namespace tools
