#include "platform/file_lookup.h"

#include "platform/file.h"

namespace platform {

// The file system itself finds a name in any case, and holds one at most.
std::vector<std::string> FilesNamedIgnoringCase(const std::string& folder, std::string_view name) {
  std::string path = folder + std::string(name);
  if (!FileExists(path)) return {};
  return {path};
}

}  // namespace platform
