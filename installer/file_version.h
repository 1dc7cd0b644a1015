#pragma once
// The four numbers of a file's version (major, minor, release, build) and
// their order: major first, then minor, release and build.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace installer {

struct FileVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t release = 0;
  std::uint16_t build = 0;

  auto operator<=>(const FileVersion&) const = default;
};

// The numbers as Windows keeps them in a file's fixed version information:
// major and minor in the high and low words of the most significant double
// word, release and build in those of the least significant one.
FileVersion VersionFromWords(std::uint32_t mostSignificant, std::uint32_t leastSignificant);

// "major.minor.release.build" in decimal.
std::string VersionText(const FileVersion& version);

// True when there is no target (its file does not exist) or the source's
// version is higher than the target's.
bool IsNewerVersion(const FileVersion& source, const std::optional<FileVersion>& target);

// True when both the file offered by an installation and the one already
// in its place carry a version and the installed one's is higher: the file
// on the machine is kept, so that no other program loses the newer version
// it may need. Equal versions are replaced, and so is any file when either
// side has no version to compare.
bool KeepsInstalledVersion(const std::optional<FileVersion>& offered, const std::optional<FileVersion>& installed);

}  // namespace installer
