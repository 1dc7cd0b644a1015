#pragma once
// The installer's model: one TPalmInstaller per run, holding what the
// settings document says (LoadSettings fills it once; nothing reads the
// document again), with its feature groups, installation file entries and
// registry entries. Plain data: the steps of the run and the wizard work
// from these fields. Texts are in the ANSI code page. Relative file names of
// the document name files in the installer's own folder (`sourceFolder`,
// the folder of the settings document, which lies beside the program), never
// in the current folder: the files loading looks for are kept resolved
// (message files, each entry's `sourcePath`); the registry scripts and
// engine installers are kept as given, for the run to take from that folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/palm_desktop_functions.h"
#include "installer/path_macros.h"
#include "installer/run_journal.h"
#include "installer/uninstall_elements.h"
#include "platform/shared_library.h"

namespace installer {
// Where the install log goes unless the command line names another file.
inline constexpr char kDefaultLogPath[] = "c:\\qlinstall.log";
}  // namespace installer

// One selectable feature group.
class TFileGroup {
public:
  std::string description;
  std::int16_t id = 0;
  bool installByDefault = true;
  bool hideContents = false;
};

// The four registry roots a registry entry may name; the Windows side turns
// them into HKEY values.
enum class TRegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

// One registry value to write.
class TRegChanges {
public:
  TRegistryRoot rootKey = TRegistryRoot::CurrentUser;
  std::string hivePath;
  std::string entryName;
  std::string stringValue;
  std::int32_t integerValue = 0;
  bool isString = false;
};

class TComConduitSettings {
public:
  std::string comClient;
};

class TJavaConduitSettings {
public:
  std::string classPath;  // macros expanded when the conduit is registered
  std::string className;
};

class TConduitSettings {
public:
  std::string fileName;
  std::string creatorID;
  std::int32_t priority = 0;
  std::string file;
  std::string directory;
  std::string remote;
  std::string name;
  std::string user;
  std::string info;
  std::unique_ptr<TComConduitSettings> comSettings;
  std::unique_ptr<TJavaConduitSettings> javaSettings;
};

enum class TWindowState { Normal, Minimized, Maximized };

// Modifier keys held with a shortcut's hot key, as a set of bits.
enum TShortcutModifier : std::uint8_t { kModifierShift = 1, kModifierCtrl = 2, kModifierAlt = 4 };

class TShortcutSettings {
public:
  std::string targetPath;  // filled at install time
  std::string description;
  std::string shortcutDirectory;  // filled at install time
  std::string parameters;
  std::string startupDirectory;  // macros expanded at install time
  std::uint8_t hotKey = 0;       // virtual-key code, 0 for none
  std::uint8_t hotKeyModifiers = 0;
  TWindowState windowState = TWindowState::Normal;
  std::string iconPath;  // macros expanded at install time
  std::int32_t iconIndex = 0;
};

// One file to install.
class TPalmInstallerFile {
public:
  std::string fileName;    // as the document gives it: labels, messages, names
  std::string sourcePath;  // fileName resolved against the installer's folder
  bool executeAfterInstallation = false;
  std::string executeParameters;
  bool executeOnly = false;
  std::unique_ptr<TConduitSettings> conduit;
  bool ungrouped = true;
  bool cardInstallable = false;
  bool forceCardInstallation = false;
  bool registerAsNotifier = false;
  bool registerDll = false;
  std::int16_t fileGroup = 0;
  std::string fileDescription;
  std::string destination;  // unexpanded
  bool installByDefault = true;
  std::unique_ptr<TShortcutSettings> shortcut;
};

// A HotSync user of the Palm Desktop; `userIndex` is the user's position
// in the Palm Desktop's list, never a position in `installerUsers`.
class THotSyncUser {
public:
  std::int32_t userIndex = 0;
  std::string userName;
};

// A user chosen for this installation, with one entry per installation
// file (in the order of `installationFiles`): `fileChoices` 1 installs the
// file for this user, -1 does not; `fileSlots` is the card slot that
// receives a handheld file, -1 for handheld memory.
class TInstallerUser : public THotSyncUser {
public:
  TInstallerUser() = default;
  // Starts with -1 everywhere, except that every ungrouped file is chosen.
  TInstallerUser(const THotSyncUser& user, const std::vector<TPalmInstallerFile>& files);
  std::vector<std::int16_t> fileChoices;
  std::vector<std::int16_t> fileSlots;
};

class TPalmInstaller {
public:
  // Takes the host's folders (empty on a host without them; tests set them).
  TPalmInstaller();
  TPalmInstaller(const TPalmInstaller&) = delete;
  TPalmInstaller& operator=(const TPalmInstaller&) = delete;
  ~TPalmInstaller();

  // Fills the settings from the document at `settingsPath` (a full path).
  // Raises ESettingsError or EXMLEngineError; on failure the model must not
  // be used.
  void LoadSettings(const std::string& settingsPath);

  // The install log: created anew by StartLog, one line appended by
  // WriteLog, only while genDebugLog is set.
  void StartLog();
  void WriteLog(const std::string& line);

  // Conduit Manager library, loaded while the settings are read when the
  // installation folder names the HotSync folder. Loaded by bare name, so
  // that Windows finds the Palm Desktop's own; tests name a file.
  std::optional<platform::SharedLibrary> condMgrLibrary;
  std::string condMgrPath = "CondMgr.dll";
  // The other Palm Desktop libraries, loaded by the library start-up, and
  // hsAPI.dll, loaded by the HotSync restart and kept loaded.
  std::optional<platform::SharedLibrary> instAideLibrary;
  std::optional<platform::SharedLibrary> userDataLibrary;
  std::optional<platform::SharedLibrary> hsApiLibrary;
  TPalmDesktopFunctions palm;
  bool canRegisterNotifiers = false;  // NmRegister is bound
  bool hasUserFolders = false;        // the three user-folder calls are bound
  bool hasCardSlots = false;          // UserData.dll of the HotSync folder, with the slot calls
  std::vector<THotSyncUser> hotSyncUsers;
  std::vector<TInstallerUser> installerUsers;
  // The address of the uninstall record's schema document, named by the
  // record's root; set before the record is started by the constructor.
  std::string uninstallSchemaLocation = "http://www.ventara.example/schemas/uncorvane-1.0.xsd";
  // The uninstall record as it grows, and the notes of an uninstall.
  installer::UninstallRecordWriter uninstallRecord;
  std::string uninstallMessages;
  // What the installation run has changed so far, to take it back.
  installer::TRunJournal runJournal;

  bool rebootNeeded = false;
  bool genDebugLog = false;
  bool showFileGroupDetails = false;
  bool showFinalThankYouMessage = true;
  std::vector<std::string> registryFiles;  // as given
  std::vector<std::string> conduitReplacementFiles;
  std::vector<TRegChanges> registryChanges;
  bool forceRebootAfterInstall = false;
  bool silentMode = false;
  bool silentShowUserSelection = false;
  bool silentShowPreInstallMessage = false;
  bool silentShowPostInstallMessage = false;
  bool allowUserPathSelection = false;
  std::string hotSyncDirectory;
  std::string postInstallCaption;
  std::string postInstallTitle;
  std::string postInstallMessageFile;  // resolved; empty: no page
  std::string productName;
  // Shown in the Windows programs list; empty: not given, left out there.
  std::string productVersion;
  std::string publisher;
  std::string preInstallMessageFile;  // resolved; empty: no page
  bool showLicenseAgreement = false;
  std::string preInstallCaption;
  std::string preInstallTitle;
  bool hasDefaultAcceptance = false;
  bool defaultAccept = false;
  bool allowUserShortcutPathPrompt = false;
  std::string javaInstallerFile;  // as given; empty: step not run
  bool javaInstallerHidden = true;
  std::string comInstallerFile;  // as given; empty: step not run
  bool comInstallerHidden = true;
  std::string installationDirectory;
  std::vector<TFileGroup> fileGroups;
  std::vector<TPalmInstallerFile> installationFiles;
  std::string shortcutFolder;

  // Where the document's relative file names are found: the folder of the
  // settings document, ending with a separator. Set by LoadSettings.
  std::string sourceFolder;
  // The system, Windows and Program Files folders the installation folder's
  // macros name while the settings are loaded.
  installer::MacroFolders loadFolders;
  // The install log's file and the version line it starts with. With
  // `installerPath` set (the program entry sets it), StartLog takes the
  // version from that file's version information; otherwise
  // `programVersion` as set.
  std::string logPath = installer::kDefaultLogPath;
  std::string programVersion;
  // The installer's own program file, which the record's writer copies into
  // the system folder and the uninstall command names; empty: the running
  // program. Tests name a copy of their own.
  std::string installerPath;
  // Set by the installation run when a step failed, so that the wizard
  // closed afterwards reports a failure rather than a cancellation.
  bool runFailed = false;
  // Told on the command line never to restart the computer: a restart that
  // would have been offered is reported by the exit code instead.
  bool noRestart = false;
  // Told on the command line to restart, without asking, when a restart is
  // needed.
  bool forceRestart = false;
};

namespace installer {
// One line appended to the log file at `path` (created when missing);
// raises Exception when it cannot be written.
void AppendLogLine(const std::string& path, const std::string& line);
}  // namespace installer
