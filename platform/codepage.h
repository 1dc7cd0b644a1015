#pragma once
// Code-page conversion. The programs work in the Windows ANSI code page
// (1251 on a Russian Windows); DBF text is stored in the OEM code page (866).
// All pages handled here are single-byte, so a conversion between two of
// them is a 256-entry byte map, built once from the system's own conversion
// (Windows) or on Linux from iconv, except for the 1251/866 pair, which is
// kept as the table Windows converts it by (platform/posix/cp1251_cp866.h).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class ByteMap {
public:
  ByteMap();  // identity
  explicit ByteMap(const std::array<unsigned char, 256>& table) : table_(table) {}

  unsigned char operator()(unsigned char c) const { return table_[c]; }
  void Apply(char* text, std::size_t size) const {
    for (std::size_t i = 0; i < size; ++i)
      text[i] = static_cast<char>(table_[static_cast<unsigned char>(text[i])]);
  }
  std::string Convert(std::string_view text) const {
    std::string out(text);
    Apply(out.data(), out.size());
    return out;
  }
  bool IsIdentity() const;

private:
  std::array<unsigned char, 256> table_;
};

// The host's code pages: on Windows what the system reports; on Linux
// 1251 and 866 unless the environment variables VENTARA_ANSI_CP and
// VENTARA_OEM_CP name others.
int AnsiCodePage();
int OemCodePage();

const ByteMap& AnsiToOemMap();
const ByteMap& OemToAnsiMap();

// Map from a given code page to the ANSI code page; nullptr when that code
// page is not installed on the host (or is not a single-byte page).
const ByteMap* CodePageToAnsiMap(int codePage);
const ByteMap* AnsiToCodePageMap(int codePage);

std::string AnsiToOem(std::string_view text);
std::string OemToAnsi(std::string_view text);

// For terminals and UTF-8 sources. Characters the ANSI page lacks become '?'.
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);

// Byte map between two code pages, built by the platform; nullptr when
// either is unavailable. Results are cached and live for the program's life.
const ByteMap* MapBetween(int fromCodePage, int toCodePage);

namespace detail {
// Implemented per platform: fills `table` with the conversion of every byte
// from one page to the other; false if the pages are unavailable.
bool BuildByteMap(int fromCodePage, int toCodePage, std::array<unsigned char, 256>& table);
}  // namespace detail

}  // namespace platform
