#include "conduit/conduit_settings.h"

#include <dlfcn.h>

#include <optional>

#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/path.h"

namespace conduit {
namespace {

// The folder of the shared library this code is linked into.
std::string LibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ReadConduitSettings), &info) || !info.dli_fname) return ".";
  std::string path = info.dli_fname;
  const std::size_t last = path.rfind('/');
  return last == std::string::npos ? "." : path.substr(0, last);
}

std::string SettingsFolder() {
  const std::optional<std::string> windows = platform::GetEnvironment(kWindowsFolderVariable);
  return windows && !windows->empty() ? *windows : LibraryFolder();
}

std::string ValueOr(const std::optional<std::string>& value, const std::string& fallback) {
  return value && !value->empty() ? *value : fallback;
}

}  // namespace

ConduitSettings ReadConduitSettings() {
  // A missing or unreadable file reads as one without keys, as the
  // private-profile functions take it.
  const platform::IniFile ini(platform::WithTrailingSeparator(SettingsFolder()) + kSettingsFileName);
  const ConduitSettings defaults;
  ConduitSettings settings;
  settings.outPath = ValueOr(ini.Value(kSettingsSection, "OutPath"), defaults.outPath);
  settings.inPath = ValueOr(ini.Value(kSettingsSection, "InPath"), defaults.inPath);
  return settings;
}

}  // namespace conduit
