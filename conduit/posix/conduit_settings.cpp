#include "conduit/conduit_settings.h"

#include <dlfcn.h>

#include <cstdlib>
#include <optional>

#include "conduit/folder_path.h"
#include "conduit/ini_lookup.h"
#include "platform/file.h"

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
  const char* windows = std::getenv(kWindowsFolderVariable);
  return windows && *windows ? windows : LibraryFolder();
}

// The whole file, or nothing when it is missing or cannot be read, which
// the private-profile functions also take as a file without keys.
std::string FileText(const std::string& path) {
  if (!platform::FileExists(path)) return {};
  try {
    platform::File file(path, platform::File::Mode::OpenExisting);
    std::string text(static_cast<std::size_t>(file.Size()), '\0');
    text.resize(file.ReadAt(0, text.data(), text.size()));
    return text;
  } catch (const ESystemError&) {
    return {};
  }
}

std::string ValueOr(const std::optional<std::string>& value, const std::string& fallback) {
  return value && !value->empty() ? *value : fallback;
}

}  // namespace

ConduitSettings ReadConduitSettings() {
  const std::string text = FileText(WithTrailingDelimiter(SettingsFolder()) + kSettingsFileName);
  const ConduitSettings defaults;
  ConduitSettings settings;
  settings.outPath = ValueOr(IniValue(text, kSettingsSection, "OutPath"), defaults.outPath);
  settings.inPath = ValueOr(IniValue(text, kSettingsSection, "InPath"), defaults.inPath);
  return settings;
}

}  // namespace conduit
