#include "installer/steps/installed_path.h"

#include "installer/corvane_types.h"

namespace installer {

MacroFolders RunMacroFolders(const TPalmInstaller& in) {
  MacroFolders folders = in.loadFolders;
  folders.hotSyncFolder = in.hotSyncDirectory;
  folders.userInstallFolder = in.installationDirectory;
  return folders;
}

std::string ExpandInstalledPath(const TPalmInstaller& in, std::string_view text) {
  return ExpandMacros(text, MacroContext::InstalledPath, RunMacroFolders(in));
}

}  // namespace installer
