/*
 * Turns ANSI text into UTF-8 for the terminal and user text back into ANSI.
 */
#include "platform/console_text.h"

#include "platform/codepage.h"

namespace platform {

void WriteAnsiLine(std::FILE* stream, std::string_view ansiText) {
  const std::string text = AnsiToUtf8(ansiText);
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  // Flushed at each line, so output shows at once even when the stream is a pipe or file.
  std::fflush(stream);
}

std::string AnsiToTerminal(std::string_view ansi) { return AnsiToUtf8(ansi); }
std::string UserTextToAnsi(std::string_view text) { return Utf8ToAnsi(text); }
std::string AnsiToUserText(std::string_view ansi) { return AnsiToUtf8(ansi); }

}  // namespace platform
