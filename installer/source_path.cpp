#include "installer/source_path.h"

#include "platform/path.h"

namespace installer {

std::string ResolveSourcePath(const std::string& folder, const std::string& name) {
  if (name.empty() || platform::IsFullPath(name)) return name;
  return folder + name;
}

}  // namespace installer
