#pragma once
// Windows only: the programs keep their texts in the ANSI code page, while
// Win32's Unicode calls and COM want UTF-16. Conversions happen at that
// edge, through these two. A character the ANSI code page lacks becomes "?".
#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

inline std::wstring Wide(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
  return wide;
}

inline std::string Ansi(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, "?", nullptr);
  std::string ansi(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), n, "?", nullptr);
  return ansi;
}

}  // namespace platform
