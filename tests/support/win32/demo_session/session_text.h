#pragma once
// Win32 gives UTF-16; the tool's output is in the ANSI code page, as every
// program of the build writes it, and the listing file in UTF-8.
#include <windows.h>

#include <string>
#include <string_view>

namespace demo_session {

inline std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

// Prints one line (UTF-8) in the ANSI code page and flushes it, so that the script sees each step as it
// happens.
void PrintLine(const std::string& line);

}  // namespace demo_session
