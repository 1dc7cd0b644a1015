/*
 * Creates a folder by first calling itself for the parent, so folders appear from the top down and
 * the recursion ends at one that exists.
 */
#include "platform/directory.h"

#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"

namespace platform {

void MakeDirectories(const std::string& path) {
  const std::string folder = WithoutTrailingSeparators(path);
  if (folder.empty() || DirectoryExists(folder)) return;
  const std::string parent = ParentFolder(folder);
  if (!parent.empty()) MakeDirectories(parent);
  const int code = detail::CreateOneDirectory(folder);
  // The folder is looked for again before a failure counts.
  if (code != 0 && !DirectoryExists(folder))
    throw ESystemError("Cannot create folder \"" + folder + "\": " + SystemErrorText(code), code);
}

}  // namespace platform
