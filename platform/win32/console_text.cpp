/*
 * Writes ANSI lines to a console or a redirected stream, and converts text for the terminal. A
 * console gets UTF-16, so its output code page does not matter; files and pipes get the ANSI
 * bytes.
 */
#include "platform/console_text.h"

#include <io.h>
#include <windows.h>

#include "platform/codepage.h"

namespace platform {

void WriteAnsiLine(std::FILE* stream, std::string_view ansiText) {
  HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which sends those to the plain path below.
  if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
    // WriteConsoleW bypasses the stream's buffer, so earlier text must go out first.
    std::fflush(stream);
    std::string line(ansiText);
    line += "\n";
    const int n = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(ansiText.data(), 1, ansiText.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

std::string AnsiToTerminal(std::string_view ansi) {
  const ByteMap* map = MapBetween(AnsiCodePage(), static_cast<int>(GetConsoleOutputCP()));
  return map ? map->Convert(ansi) : std::string(ansi);
}
std::string UserTextToAnsi(std::string_view text) { return std::string(text); }
std::string AnsiToUserText(std::string_view ansi) { return std::string(ansi); }

}  // namespace platform
