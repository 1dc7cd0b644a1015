#include "installer/file_version.h"

namespace installer {

FileVersion VersionFromWords(std::uint32_t mostSignificant, std::uint32_t leastSignificant) {
  // For example, 0x00050001 and 0x0002000A give 5.1.2.10.
  return {static_cast<std::uint16_t>(mostSignificant >> 16), static_cast<std::uint16_t>(mostSignificant & 0xFFFF),
          static_cast<std::uint16_t>(leastSignificant >> 16), static_cast<std::uint16_t>(leastSignificant & 0xFFFF)};
}

std::string VersionText(const FileVersion& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.release) + "." +
         std::to_string(v.build);
}

bool IsNewerVersion(const FileVersion& source, const std::optional<FileVersion>& target) {
  // Equal versions give false; the emptiness test must come first because it guards the
  // dereference.
  return !target || source > *target;
}

bool KeepsInstalledVersion(const std::optional<FileVersion>& offered, const std::optional<FileVersion>& installed) {
  return offered && installed && *installed > *offered;
}

}  // namespace installer
