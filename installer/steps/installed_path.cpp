#include "installer/steps/installed_path.h"

#include "installer/corvane_types.h"
#include "installer/run_rules.h"
#include "installer/settings_checks.h"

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

void CheckRunDestinations(const TPalmInstaller& in) {
  const MacroFolders folders = RunMacroFolders(in);
  for (const TPlannedFile& step : PlanFileInstallation(in)) {
    if (!step.processed || step.handheld) continue;
    const TPalmInstallerFile& file = in.installationFiles[step.fileIndex];
    CheckDestination(file.fileName, file.destination, folders);
  }
}

}  // namespace installer
