/*
 * Converts text between the ANSI code page and UTF-8 through iconv, and builds 256-byte tables
 * from one single-byte code page to another. The ANSI and OEM page numbers come from environment
 * variables with Russian defaults. Both routes put '?' where a character cannot be converted, so
 * conversion goes on to the end of the input.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/cp1251_cp866.h"

namespace platform {
namespace {

int CodePageFromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  char* end = nullptr;
  long page = std::strtol(value, &end, 10);
  // The value must be a whole number from 1 to 65535; "1252x" leaves the end pointer at 'x' and
  // gives the fallback.
  return (end && *end == 0 && page > 0 && page < 65536) ? static_cast<int>(page) : fallback;
}

std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

// Converts with iconv; characters the target lacks become '?'.
std::string Iconv(const std::string& from, const std::string& to, std::string_view text) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  // When iconv does not know one of the pages, the text is handed back unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  std::vector<char> buffer(4 * text.size() + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Whatever was converted before a stop is kept, even when iconv reports an error.
    out.append(buffer.data(), outPtr);
    // E2BIG only means the buffer is full; the loop then goes on with the rest of the input and an
    // empty buffer.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      // Skip one undecodable or unmappable input byte (or UTF-8 sequence).
      out.push_back('?');
      size_t skip = 1;
      if (from == "UTF-8") {
        unsigned char lead = static_cast<unsigned char>(*in);
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off at the end of the text must not carry the pointer past it.
        if (skip > inLeft) skip = inLeft;
      }
      in += skip;
      inLeft -= skip;
      // Puts the converter back in its initial state after the failed character.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

int AnsiCodePage() {
  // Read once, at the first call; later changes to the variable have no effect in this process.
  static const int page = CodePageFromEnvironment("VENTARA_ANSI_CP", 1251);
  return page;
}

int OemCodePage() {
  static const int page = CodePageFromEnvironment("VENTARA_OEM_CP", 866);
  return page;
}

namespace detail {
bool BuildByteMap(int fromCodePage, int toCodePage, std::array<unsigned char, 256>& table) {
  // The pair the tables are kept in converts as Windows converts it, where
  // iconv would give "?" for what Windows maps to a near character.
  if (fromCodePage == 1251 && toCodePage == 866) {
    table = russian_windows::kAnsi1251ToOem866;
    return true;
  }
  if (fromCodePage == 866 && toCodePage == 1251) {
    table = russian_windows::kOem866ToAnsi1251;
    return true;
  }
  iconv_t cd = iconv_open(IconvName(toCodePage).c_str(), IconvName(fromCodePage).c_str());
  // The caller's table is left untouched on failure.
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // A table entry holds one byte, so a character that needs more than one in the target page
    // also becomes '?'.
    bool single = rc != static_cast<size_t>(-1) && outPtr - out == 1;
    table[byte] = single ? static_cast<unsigned char>(out[0]) : static_cast<unsigned char>('?');
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return true;
}
}  // namespace detail

std::string AnsiToUtf8(std::string_view text) { return Iconv(IconvName(AnsiCodePage()), "UTF-8", text); }
std::string Utf8ToAnsi(std::string_view text) { return Iconv("UTF-8", IconvName(AnsiCodePage()), text); }

}  // namespace platform
