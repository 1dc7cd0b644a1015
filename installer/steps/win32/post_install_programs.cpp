#include "installer/steps/win32/post_install_programs.h"

#include <windows.h>

#include "installer/choice_queries.h"
#include "installer/corvane_types.h"
#include "installer/path_macros.h"
#include "installer/progress_view.h"
#include "installer/source_path.h"
#include "installer/steps/win32/run_undo.h"
#include "installer/system/win32/program_start.h"

namespace installer {

namespace {

std::string ChosenUserNames(const TPalmInstaller& in) {
  std::string names;
  for (const TInstallerUser& user : in.installerUsers) {
    if (!names.empty()) names += ',';
    names += user.userName;
  }
  return names;
}

std::string ProgramPath(const TPalmInstaller& in, const TPalmInstallerFile& file) {
  if (file.executeOnly) return ResolveSourcePath(in.sourceFolder, file.fileName);
  MacroFolders folders = in.loadFolders;
  folders.hotSyncFolder = in.hotSyncDirectory;
  folders.userInstallFolder = in.installationDirectory;
  return WithOneTrailingBackslash(ExpandMacros(file.destination, MacroContext::InstalledPath, folders)) + file.fileName;
}

}  // namespace

bool RunPostInstallPrograms(TPalmInstaller& in, TProgressView& progress) {
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i) {
    const TPalmInstallerFile& file = in.installationFiles[i];
    // A program of a feature the person declined is not installed, so it
    // is not run either.
    if (!file.executeAfterInstallation || !IsFileChosen(in, i)) continue;
    in.WriteLog("executing post install executable " + file.fileName);
    std::string parameters = ReplaceIgnoringCase(file.executeParameters, "{?username?}", ChosenUserNames(in));
    parameters = ReplaceIgnoringCase(parameters, "{?conduitPath?}", in.hotSyncDirectory);
    // Noted before it starts: a run killed while it waits must still say
    // that the program ran.
    const std::string program = ProgramPath(in, file);
    JournalNotUndone(in, "the program " + program + " ran after the installation; what it did stays");
    // A program that cannot start, and its exit code, are not reported:
    // the installation is complete without it.
    const int result = ExecuteProgram("", program, parameters, SW_SHOWDEFAULT, "", 
                                      [&progress] { return !progress.CancelRequested(); });
    if (result == kStoppedWaiting) {
      in.WriteLog("stopped waiting for " + program);
      return false;
    }
  }
  return true;
}

}  // namespace installer
