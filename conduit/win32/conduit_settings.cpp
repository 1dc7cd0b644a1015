/*
 * Reads the conduit's two root folders through the private-profile calls. A default is applied at
 * two points: ProfileString returns it for a missing key, OrDefault for a key that is present but
 * empty.
 */
#include "conduit/conduit_settings.h"

#include <windows.h>

#include <vector>

namespace conduit {
namespace {

std::string ProfileString(const char* key, const std::string& fallback) {
  std::vector<char> value(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(value.size());
    const DWORD length = GetPrivateProfileStringA(kSettingsSection, key, fallback.c_str(), value.data(), size,
                                                  kSettingsFileName);
    // A cut-off value reports size - 1, so with 260 bytes a length of 259 asks again with 520,
    // even if it just fitted.
    if (length + 1 < size) return std::string(value.data(), length);
    value.resize(value.size() * 2);  // cut off: ask again with room to spare
  }
}

std::string OrDefault(std::string value, const std::string& fallback) { return value.empty() ? fallback : value; }

}  // namespace

ConduitSettings ReadConduitSettings() {
  const ConduitSettings defaults;
  ConduitSettings settings;
  settings.outPath = OrDefault(ProfileString("OutPath", defaults.outPath), defaults.outPath);
  settings.inPath = OrDefault(ProfileString("InPath", defaults.inPath), defaults.inPath);
  return settings;
}

}  // namespace conduit
