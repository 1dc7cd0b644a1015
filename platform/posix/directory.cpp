#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/path.h"

namespace platform {

std::vector<std::string> SubfolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  const std::string base = WithTrailingSeparator(folder);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // stat, not the entry's type: a link to a folder is a folder to the server too.
    if (::stat((base + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return WithTrailingSeparator(folder && *folder ? folder : "/tmp");
}

namespace detail {
// Gives 0 or the errno value; a folder that already exists gives EEXIST.
int CreateOneDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 ? 0 : errno; }
}  // namespace detail

}  // namespace platform
