/*
 * Converts text between code pages by way of UTF-16. The two helpers serve the UTF-8 functions and
 * also fill, one byte at a time, the 256-entry tables for pairs of single-byte code pages. The
 * host's own ANSI and OEM pair bypasses them and goes through the system.
 */
#include "platform/codepage.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so no terminating zero is
  // needed or counted.
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string FromWide(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return {};
  // Windows rejects a default character for UTF-8, so it has to be null there.
  const char* defaultChar = codePage == CP_UTF8 ? nullptr : "?";
  int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              defaultChar, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, defaultChar,
                      nullptr);
  return out;
}

}  // namespace

int AnsiCodePage() { return static_cast<int>(GetACP()); }
int OemCodePage() { return static_cast<int>(GetOEMCP()); }

namespace detail {
bool BuildByteMap(int fromCodePage, int toCodePage, std::array<unsigned char, 256>& table) {
  char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  char converted[256];
  const int ansi = AnsiCodePage(), oem = OemCodePage();
  // The host's own pair goes through the system's character/OEM conversion,
  // exactly as the rest of Windows converts it.
  if (fromCodePage == ansi && toCodePage == oem) {
    CharToOemBuffA(bytes, converted, 256);
  } else if (fromCodePage == oem && toCodePage == ansi) {
    OemToCharBuffA(bytes, converted, 256);
  } else {
    CPINFO info;
    // A table of 256 bytes can only describe single-byte code pages; for UTF-8 or a double-byte
    // page the table is left untouched.
    if (!GetCPInfo(fromCodePage, &info) || info.MaxCharSize != 1) return false;
    if (!GetCPInfo(toCodePage, &info) || info.MaxCharSize != 1) return false;
    for (int i = 0; i < 256; ++i) {
      std::string one = FromWide(toCodePage, ToWide(fromCodePage, std::string_view(bytes + i, 1)));
      // A byte that does not come out as exactly one byte maps to "?".
      converted[i] = one.size() == 1 ? one[0] : '?';
    }
  }
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(converted[i]);
  return true;
}
}  // namespace detail

std::string AnsiToUtf8(std::string_view text) { return FromWide(CP_UTF8, ToWide(CP_ACP, text)); }
std::string Utf8ToAnsi(std::string_view text) { return FromWide(CP_ACP, ToWide(CP_UTF8, text)); }

}  // namespace platform
