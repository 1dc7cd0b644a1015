#include "installer/source_path.h"

namespace {

bool IsFullPath(const std::string& name) {
#ifdef _WIN32
  // A drive ("C:..."), a share ("\\server") or the root of the current drive.
  return name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':');
#else
  return name[0] == '/';
#endif
}

}  // namespace

std::string ResolveSourcePath(const std::string& folder, const std::string& name) {
  if (name.empty() || IsFullPath(name)) return name;
  return folder + name;
}
