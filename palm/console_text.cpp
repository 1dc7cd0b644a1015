/*
 * Writes one line of ANSI text to a stream, converted to suit where it goes, and adds the line
 * break itself.
 */
#include "palm/console_text.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <string>
#else
#include "platform/codepage.h"
#endif

namespace palm {

void WriteAnsiLine(std::FILE* stream, std::string_view ansiText) {
#ifdef _WIN32
  HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console, so files and pipes take the byte path below.
  if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
    // WriteConsoleW bypasses the stream's buffer; earlier output must leave first to keep its
    // order.
    std::fflush(stream);
    std::string line(ansiText);
    line += "\n";
    // The first call only measures; the added line break keeps the length above zero.
    int n = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(ansiText.data(), 1, ansiText.size(), stream);
#else
  std::string text = platform::AnsiToUtf8(ansiText);
  std::fwrite(text.data(), 1, text.size(), stream);
#endif
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace palm
