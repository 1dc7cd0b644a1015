/*
 * Supplies byte maps between code pages and the text conversions built on them. The named maps and
 * CodePageToAnsiMap all go through MapBetween, which builds each pair once under a lock and keeps
 * it. The ANSI/OEM pair falls back to the identity map when no conversion is available, while the
 * lookups by page number return null.
 */
#include "platform/codepage.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

ByteMap::ByteMap() {
  for (int i = 0; i < 256; ++i) table_[i] = static_cast<unsigned char>(i);
}

bool ByteMap::IsIdentity() const {
  for (int i = 0; i < 256; ++i)
    if (table_[i] != i) return false;
  return true;
}

const ByteMap* MapBetween(int fromCodePage, int toCodePage) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, std::unique_ptr<ByteMap>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_pair(fromCodePage, toCodePage);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second.get();
  std::unique_ptr<ByteMap> map;
  if (fromCodePage == toCodePage) {
    map = std::make_unique<ByteMap>();
  } else {
    std::array<unsigned char, 256> table{};
    if (detail::BuildByteMap(fromCodePage, toCodePage, table)) map = std::make_unique<ByteMap>(table);
  }
  const ByteMap* result = map.get();
  // A failed build is stored as null too, so it is not tried again. The pointer was taken before
  // this move, and it stays valid because the map object itself never moves.
  cache.emplace(key, std::move(map));
  return result;
}

namespace {
const ByteMap& Required(int from, int to) {
  static const ByteMap identity;
  const ByteMap* map = MapBetween(from, to);
  return map ? *map : identity;
}
}  // namespace

const ByteMap& AnsiToOemMap() {
  // Resolved at the first call; a code page that changes later is not noticed.
  static const ByteMap& map = Required(AnsiCodePage(), OemCodePage());
  return map;
}

const ByteMap& OemToAnsiMap() {
  static const ByteMap& map = Required(OemCodePage(), AnsiCodePage());
  return map;
}

const ByteMap* CodePageToAnsiMap(int codePage) { return MapBetween(codePage, AnsiCodePage()); }
const ByteMap* AnsiToCodePageMap(int codePage) { return MapBetween(AnsiCodePage(), codePage); }

std::string AnsiToOem(std::string_view text) { return AnsiToOemMap().Convert(text); }
std::string OemToAnsi(std::string_view text) { return OemToAnsiMap().Convert(text); }

}  // namespace platform
