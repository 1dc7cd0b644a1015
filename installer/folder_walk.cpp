/*
 * Climbs from a path through its parents, testing the disk at each level, to find what is missing
 * or what already exists.
 */
#include "installer/folder_walk.h"

#include "platform/file.h"
#include "platform/path.h"

namespace installer {

namespace {
bool Exists(const std::string& path) { return platform::DirectoryExists(path) || platform::FileExists(path); }
}  // namespace

std::string FirstMissingFolder(const std::string& path) {
  std::string folder = path;
  if (platform::EndsWithSeparator(folder)) folder.pop_back();
  // Tested after the separator is dropped, so "C:\" counts as two characters and comes back as
  // "C:".
  if (folder.size() < 3 || Exists(folder)) return folder;
  // With C:\A present, C:\A\B\C stops at C:\A\B; an empty parent also ends the climb.
  for (std::string parent; !(parent = platform::ParentFolder(folder)).empty() && !Exists(parent);) folder = parent;
  return folder;
}

std::vector<std::string> MissingFolders(const std::string& path) {
  std::vector<std::string> missing;
  std::string folder = path;
  if (platform::EndsWithSeparator(folder)) folder.pop_back();
  if (folder.size() < 3) return missing;
  for (; !folder.empty() && !Exists(folder); folder = platform::ParentFolder(folder)) missing.push_back(folder);
  return missing;
}

std::string NearestExistingFolder(const std::string& path) {
  // Only folders count here, so a file at the path is passed over for its parent.
  for (std::string folder = platform::WithoutTrailingSeparators(path); !folder.empty();
       folder = platform::ParentFolder(folder))
    if (platform::DirectoryExists(folder)) return folder;
  return "";
}

}  // namespace installer
