#include "installer/steps/win32/registry_script.h"

#include <windows.h>

#include <string_view>

#include "installer/path_macros.h"
#include "platform/wide_text.h"

namespace installer {

namespace {

constexpr std::string_view kPlaceholder = "<INSTALL_KEY>";

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool PlaceholderAt(const std::wstring& text, std::size_t at) {
  if (text.size() - at < kPlaceholder.size()) return false;
  for (std::size_t i = 0; i < kPlaceholder.size(); ++i)
    if (AsciiLower(text[at + i]) != AsciiLower(static_cast<wchar_t>(kPlaceholder[i]))) return false;
  return true;
}

std::string ReplaceInUtf16(const std::string& script, const std::string& key) {
  // The code units after the byte-order mark; an odd last byte is no code
  // unit and is kept as it is.
  const std::size_t units = (script.size() - 2) / 2;
  std::wstring text(units, L'\0');
  for (std::size_t i = 0; i < units; ++i)
    text[i] = static_cast<wchar_t>(static_cast<unsigned char>(script[2 + 2 * i]) |
                                   static_cast<unsigned char>(script[3 + 2 * i]) << 8);
  const std::wstring wideKey = platform::Wide(key);
  std::wstring out;
  for (std::size_t at = 0; at < text.size();) {
    if (PlaceholderAt(text, at)) {
      out += wideKey;
      at += kPlaceholder.size();
    } else {
      out += text[at++];
    }
  }
  std::string bytes = script.substr(0, 2);
  for (wchar_t c : out) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8 & 0xFF);
  }
  if ((script.size() - 2) % 2) bytes += script.back();
  return bytes;
}

}  // namespace

std::string ReplaceInstallKey(const std::string& script, const std::string& key) {
  if (script.size() >= 2 && static_cast<unsigned char>(script[0]) == 0xFF && static_cast<unsigned char>(script[1]) == 0xFE)
    return ReplaceInUtf16(script, key);
  return ReplaceIgnoringCase(script, kPlaceholder, key);
}

}  // namespace installer
