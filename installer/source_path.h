#pragma once
// A file name from the settings document as the run finds its source: a
// relative name lies in the installer's own folder (the folder of the
// settings document), whatever the current folder is; a full path stays as
// it is; an empty name stays empty.
#include <string>

namespace installer {

std::string ResolveSourcePath(const std::string& folder, const std::string& name);

}  // namespace installer
