// Number texts and doubles through the field codec: nothing is written
// outside the field, a stored number is only blanks, a sign, digits and a
// point, a double stores as its shortest text does, and a number is read as
// the standard library reads it. The quick ways of each must never differ
// from the general ones.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tables/field_codec.h"

namespace {

constexpr int kGuard = 8;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Encodes through `encode` into a field with guard bytes on both sides;
// false when the number was refused, leaving the field untouched.
template <typename Encode>
bool Store(char (&field)[tables::kMaxFieldWidth + 2 * kGuard], int width, Encode encode) {
  std::memset(field, '#', sizeof field);
  const bool stored = encode(field + kGuard);
  for (int i = 0; i < static_cast<int>(sizeof field); ++i) {
    const char c = field[i];
    if (i < kGuard || i >= kGuard + width || !stored) Check(c == '#');
    else Check(c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9'));
  }
  return stored;
}

void CheckDouble(double value, int width, int decimals) {
  char direct[tables::kMaxFieldWidth + 2 * kGuard], viaText[tables::kMaxFieldWidth + 2 * kGuard];
  const bool a = Store(direct, width, [&](char* out) { return tables::EncodeFloat(value, out, width, decimals); });
  if (!std::isfinite(value)) return Check(!a);
  char text[64];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  const std::string_view shortest(text, static_cast<size_t>(end - text));
  const bool b = Store(viaText, width, [&](char* out) { return tables::EncodeDecimalText(shortest, out, width, decimals); });
  Check(a == b && std::memcmp(direct, viaText, sizeof direct) == 0);
  // What was stored reads back as a number.
  if (a) {
    double back = 0;
    Check(tables::ParseFloat(tables::TrimBlanks(std::string_view(direct + kGuard, static_cast<size_t>(width))), back));
  }
}

void CheckParse(std::string_view text) {
  double ours = 0;
  const bool parsed = tables::ParseFloat(text, ours);
  std::string_view rest = text;
  if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
  double standard = 0;
  const auto [stop, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), standard);
  const bool standardReads =
      !rest.empty() && rest[0] != '+' && ec == std::errc() && stop == rest.data() + rest.size() && std::isfinite(standard);
  Check(parsed == standardReads);
  if (parsed) Check(std::memcmp(&ours, &standard, sizeof ours) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = 1 + data[0] % tables::kMaxFieldWidth;
  const int decimals = data[1] % (width < 40 ? width : 40);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  char field[tables::kMaxFieldWidth + 2 * kGuard];
  Store(field, width, [&](char* out) { return tables::EncodeDecimalText(text, out, width, decimals); });
  CheckParse(text);
  double parsed = 0;
  if (tables::ParseFloat(text, parsed)) CheckDouble(parsed, width, decimals);
  if (text.size() >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, text.data(), sizeof raw);
    CheckDouble(raw, width, decimals);
  }
  return 0;
}
