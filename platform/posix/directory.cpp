/*
 * Names the temporary folder, with its ending separator, and creates single folders.
 */
#include "platform/directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/path.h"

namespace platform {

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return WithTrailingSeparator(folder && *folder ? folder : "/tmp");
}

namespace detail {
// Gives 0 or the errno value; a folder that already exists gives EEXIST.
int CreateOneDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 ? 0 : errno; }
}  // namespace detail

}  // namespace platform
