#pragma once
// dBase language-driver IDs (header byte 29) and the code pages they name.
#include <cstdint>
#include <string_view>

namespace tables {

inline constexpr std::uint8_t kLanguageDriverOem866 = 0x26;

// The code page a language-driver ID names; 0 when it names none.
int CodePageOfLanguageDriver(std::uint8_t id);

// The standard ID for a Windows ANSI code page used with a locale language
// ("ru"); 0 when dBase has none for that pair.
std::uint8_t LanguageDriverFor(int ansiCodePage, std::string_view language);

// The standard DOS ID for an OEM code page (866 gives 0x26); 0 when dBase has none.
std::uint8_t LanguageDriverForOem(int oemCodePage);

}  // namespace tables
