/*
 * Looks for the exact spelling first, then scans the folder for other spellings.
 */
#include "platform/file_lookup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/file.h"

namespace platform {

std::vector<std::string> FilesNamedIgnoringCase(const std::string& folder, std::string_view name) {
  std::vector<std::string> found;
  const std::string exact = folder + std::string(name);
  if (FileExists(exact)) found.push_back(exact);
  std::vector<std::string> others;
  std::error_code error;
  // The error_code forms do not throw on file system errors; an unreadable folder ends the loop.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (entry != name && EqualsIgnoringAsciiCase(entry, name) && FileExists(folder + entry))
      others.push_back(folder + entry);
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(others.begin(), others.end());
  found.insert(found.end(), others.begin(), others.end());
  return found;
}

}  // namespace platform
