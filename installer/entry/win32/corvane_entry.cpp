#include "installer/entry/win32/corvane_entry.h"

#include <windows.h>

#include <exception>

#include "installer/corvane_types.h"
#include "installer/entry/command_options.h"
#include "installer/entry/removal_question.h"
#include "installer/entry/silent_installer_ui.h"
#include "installer/entry/win32/execute_installation.h"
#include "installer/installer_ui.h"
#include "installer/run_rules.h"
#include "installer/settings_errors.h"
#include "installer/steps/win32/palm_libraries.h"
#include "installer/steps/win32/uninstaller.h"
#include "installer/system/win32/user_rights.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"

namespace installer {

namespace {

constexpr char kHelpCaption[] = "Corvane";
constexpr char kErrorCaption[] = "Corvane error";
constexpr char kAbortedCaption[] = "Installation Aborted";

void CheckSystemFolder(const std::string& folder, TInstallerUi& ui) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    ui.ShowMessage("read only", "", TBoxIcon::Error);
    throw Exception("Current User does not have appropriate permissions for this installation");
  }
}

int Uninstall(TPalmInstaller& in, const std::optional<std::string>& recordPath, bool silent, TInstallerUi& ui) {
  if (!recordPath) {
    ui.ShowMessage(
        "The uninstall switch needs the path of the uninstall record after it:\n"
        "Corvane.exe /u \"RECORD\"",
        kErrorCaption, TBoxIcon::Error);
    return kExitFailed;
  }
  // The uninstaller tells the person itself that the record is missing; the
  // exit code must still say that nothing was removed, as msiexec says it
  // of a product it does not know.
  const bool recordFound = platform::FileExists(*recordPath);
  // A person who started the removal is asked before anything goes; a
  // silent removal has nobody to ask.
  if (recordFound && !silent && !RemovalConfirmed(*recordPath, ui)) return kExitCancelled;
  const bool restartPending = installer::Uninstall(in, *recordPath, ui);
  if (!recordFound) return kExitUnknownProduct;
  return restartPending ? kExitRestartNeeded : kExitInstalled;
}

// False after the box when the settings cannot be used.
bool LoadSettingsShowingFailure(TPalmInstaller& in, const std::string& path, TInstallerUi& ui) {
  try {
    in.LoadSettings(path);
    return true;
  } catch (const ESettingsError& e) {
    ui.ShowMessage("The installer setting file was unable to load.  \n\r" + std::string(e.what()), kAbortedCaption,
                   TBoxIcon::Error);
  } catch (const EXMLEngineError&) {
    // The engine's own reason means nothing to the person.
    ui.ShowMessage(
        "Unable to load Settings file.\nFor this installer to run, you must be running a minimum of\nWindows95 with "
        "IE 5.0",
        kAbortedCaption, TBoxIcon::Error);
  }
  return false;
}

int RunUnguarded(const std::string& programPath, const TCommandLine& line, TInstallerUi& ui) {
  if (!line.error.empty()) {
    ui.ShowMessage(line.error + "\n\n" + CommandLineHelp(), kHelpCaption, TBoxIcon::Error);
    return kExitFailed;
  }

  if (!IsAdminOrPowerUser()) {
    ui.ShowMessage("You must have Power User or Administrative privleges\n\rto run this installation",
                   "Insufficient rights", TBoxIcon::Error);
    return kExitFailed;
  }
  std::unique_ptr<TPalmInstaller> in = CreateInstaller(ui);
  if (!in) return kExitFailed;
  in->noRestart = line.noRestart;
  in->forceRestart = line.forceRestart;
  in->installerPath = programPath;
  if (!line.logPath.empty()) in->logPath = line.logPath;

  if (line.uninstall) return Uninstall(*in, line.recordPath, line.silent, ui);

  const std::string settingsPath = platform::ParentFolder(programPath) + "\\settings.xml";
  if (!platform::FileExists(settingsPath)) {
    ui.ShowMessage("The installer was unable to load a settings file.", kAbortedCaption, TBoxIcon::Error);
    return kExitFailed;
  }
  if (!LoadSettingsShowingFailure(*in, settingsPath, ui)) return kExitFailed;
  // Asked on the command line, the log is kept even when the document does
  // not ask for it.
  if (!line.logPath.empty() && !in->genDebugLog) {
    in->genDebugLog = true;
    in->StartLog();
  }
  if (line.silent) {
    in->silentMode = true;
    in->silentShowUserSelection = false;
    in->silentShowPreInstallMessage = false;
    in->silentShowPostInstallMessage = false;
  }
  if (NeedsPalmDesktopLibraries(*in) && !InitLibraries(*in, ui)) return kExitFailed;
  return ExitCodeFor(ExecuteInstallation(*in, ui));
}

}  // namespace

std::unique_ptr<TPalmInstaller> CreateInstaller(TInstallerUi& ui, const std::optional<std::string>& systemFolder) {
  try {
    auto in = std::make_unique<TPalmInstaller>();
    CheckSystemFolder(systemFolder ? *systemFolder : in->loadFolders.systemFolder, ui);
    return in;
  } catch (const std::exception& e) {
    ui.ShowMessage("Unable to complete installation: \n\r" + std::string(e.what()), kErrorCaption, TBoxIcon::Error);
    return nullptr;
  }
}

int RunCorvane(const std::vector<std::string>& arguments, TInstallerUi& shown) {
  const std::string programPath = arguments.empty() ? std::string() : arguments[0];
  const TCommandLine line =
      ParseCommandLine(arguments.empty() ? arguments : std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  // Asked for, the list of forms is shown even with /silent.
  if (line.help && line.error.empty()) {
    shown.ShowMessage(CommandLineHelp(), kHelpCaption, TBoxIcon::Information);
    return kExitInstalled;
  }
  // With /silent every box, from the first check to the last, becomes a
  // line of the log the run writes to.
  TSilentInstallerUi silent(shown, line.logPath.empty() ? std::string(kDefaultLogPath) : line.logPath);
  TInstallerUi& ui = line.silent ? static_cast<TInstallerUi&>(silent) : shown;
  try {
    return RunUnguarded(programPath, line, ui);
  } catch (const std::exception& e) {
    try {
      ui.ShowMessage(e.what(), kErrorCaption, TBoxIcon::Error);
    } catch (...) {
    }
  } catch (...) {
    try {
      ui.ShowMessage("The installer stopped after an unexpected failure.", kErrorCaption, TBoxIcon::Error);
    } catch (...) {
    }
  }
  return kExitFailed;
}

}  // namespace installer
