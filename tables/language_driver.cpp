/*
 * Translates dBase language-driver bytes to code pages and back with three fixed tables, each
 * scanned from the top so that the first match wins. Reading a byte uses the widest table, while
 * choosing a byte to write uses two narrower ones, because several bytes name the same page. Every
 * lookup returns 0 when no row matches, and none keeps any state.
 */
#include "tables/language_driver.h"

namespace tables {
namespace {

// Serves both directions: kCodePages is searched by id, kOemIds by codePage.
struct CodePageId {
  std::uint8_t id;
  int codePage;
};

constexpr CodePageId kCodePages[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},  {0x09, 437},  {0x0A, 850},  {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},  {0x11, 437},  {0x12, 850},  {0x13, 932},
    {0x14, 850},  {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437},  {0x19, 437},  {0x1A, 850},
    {0x1B, 437},  {0x1C, 863},  {0x1D, 850},  {0x1F, 852},  {0x22, 852},  {0x23, 852},  {0x24, 860},
    {0x25, 850},  {0x26, 866},  {0x37, 850},  {0x40, 852},  {0x4D, 936},  {0x4E, 949},  {0x4F, 950},
    {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},  {0x65, 866},  {0x66, 865},
    {0x67, 861},  {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950},  {0x79, 949},  {0x7A, 936},
    {0x7B, 932},  {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256}, {0x86, 737},  {0x87, 852},  {0x88, 857},
    {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

struct LocaleId {
  int codePage;
  std::string_view language;  // empty: any language
  std::uint8_t id;
};

// The IDs a dBase IV table component writes for the ANSI page of the host.
constexpr LocaleId kLocales[] = {
    {1251, "ru", 0xC9}, {1251, "uk", 0xC9}, {1251, "be", 0xC9}, {1251, "bg", 0xC9},
    {1250, "", 0xC8},   {1252, "", 0x57},   {1253, "", 0xCB},   {1254, "", 0xCA},
    {1257, "", 0xCC},   {1255, "", 0x7D},   {1256, "", 0x7E},
};

// The ID office tools write for each DOS page (the first of several that name it).
constexpr CodePageId kOemIds[] = {
    {0x01, 437}, {0x02, 850}, {0x26, 866}, {0x64, 852}, {0x66, 865},
    {0x67, 861}, {0x6A, 737}, {0x6B, 857}, {0x6C, 863}, {0x24, 860},
};

}  // namespace

int CodePageOfLanguageDriver(std::uint8_t id) {
  for (const CodePageId& entry : kCodePages)
    if (entry.id == id) return entry.codePage;
  return 0;
}

// The comparison is exact and case-sensitive: 1251 with "ru" gives 0xC9, 1251 with "sr" or "RU"
// gives 0, and 1250 gives 0xC8 whatever the language.
std::uint8_t LanguageDriverFor(int ansiCodePage, std::string_view language) {
  for (const LocaleId& entry : kLocales)
    if (entry.codePage == ansiCodePage && (entry.language.empty() || entry.language == language)) return entry.id;
  return 0;
}

// A page that several IDs name gets just one of them: 850 gives 0x02, though 0x0A reads back as
// 850 too.
std::uint8_t LanguageDriverForOem(int oemCodePage) {
  for (const CodePageId& entry : kOemIds)
    if (entry.codePage == oemCodePage) return entry.id;
  return 0;
}

}  // namespace tables
