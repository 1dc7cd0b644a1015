#include "installer/steps/win32/install_file.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/folder_walk.h"
#include "installer/installation_error.h"
#include "installer/path_macros.h"
#include "installer/steps/installed_path.h"
#include "installer/steps/win32/create_shortcut.h"
#include "installer/steps/win32/place_payload_file.h"
#include "installer/steps/win32/register_conduit.h"
#include "installer/steps/win32/run_undo.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/system_folders.h"
#include "installer/uninstall_elements.h"
#include "platform/directory.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"

namespace installer {

namespace {

// A Palm Desktop call the library start-up did not bind (it was not run,
// or this Palm Desktop lacks the call) is an error with a reason, never a
// call through a null pointer.
template <typename Call>
Call Bound(Call call, const char* name) {
  if (!call)
    throw EInstallationError(std::string("Unable to call ") + name +
                             ": the Palm Desktop libraries do not provide it");
  return call;
}

const TInstallerUser& ChosenUser(const TPalmInstaller& in, std::size_t userPosition, const TPalmInstallerFile& file) {
  if (in.installerUsers.empty())
    throw EInstallationError("Unable to install " + file.fileName + " to the handheld: no HotSync user is chosen");
  if (userPosition >= in.installerUsers.size())
    throw EInstallationError("Unable to install " + file.fileName + " to the handheld: there is no chosen user " +
                             std::to_string(userPosition + 1));
  return in.installerUsers[userPosition];
}

// Queued for the user's handheld memory or card; the Palm Desktop copies
// the file at the next HotSync, so there is nothing on the PC to record.
void InstallToHandheld(TPalmInstaller& in, std::size_t fileIndex, const TInstallerUser& user) {
  const TPalmInstallerFile& file = in.installationFiles[fileIndex];
  const std::int16_t slot = fileIndex < user.fileSlots.size() ? user.fileSlots[fileIndex] : std::int16_t{-1};
  if (slot == -1) {
    in.WriteLog("Installing " + file.fileName + " to palm");
    JournalNotUndone(in, file.fileName + " was queued for the handheld of " + user.userName);
    Bound(in.palm.PltInstallFile, "PltInstallFile")(user.userName.c_str(), file.sourcePath.c_str());
    return;
  }
  in.WriteLog("Installing " + file.fileName + " to card");
  std::uint32_t userId = 0;
  Bound(in.palm.UmGetUserID, "UmGetUserID")(user.userIndex, &userId);
  JournalNotUndone(in, file.fileName + " was queued for the card of " + user.userName);
  Bound(in.palm.PlmSlotInstallFile, "PlmSlotInstallFile")(userId, static_cast<std::uint16_t>(slot),
                                                          file.sourcePath.c_str());
}

// Copies the file into `folder` (made when missing) and records both;
// returns the installed file's path.
std::string InstallToFolder(TPalmInstaller& in, const TPalmInstallerFile& file, const std::string& folder) {
  if (!platform::DirectoryExists(folder)) {
    in.WriteLog("Creating directory " + folder);
    // Every folder the run adds, its new parents too, the innermost first
    // (the folder itself as expanded, as the removal's notes name it); a
    // folder that was there before is never recorded, so it stays.
    const std::vector<std::string> missing = MissingFolders(folder);
    try {
      platform::MakeDirectories(folder);
    } catch (const ESystemError& e) {
      throw EInstallationError("Unable to install " + file.fileName + ": " + e.what());
    }
    in.uninstallRecord.AddDirectoryDeletion(folder);
    for (std::size_t parent = 1; parent < missing.size(); ++parent)
      in.uninstallRecord.AddDirectoryDeletion(missing[parent]);
  }
  in.WriteLog("Installing " + file.fileName + " to " + folder);
  const std::string target = platform::WithTrailingSeparator(folder) + file.fileName;
  if (IsSharedFolder(folder, in.hotSyncDirectory)) JournalSharedCount(in, target);
  // A newer file kept is still copied aside: the record names it, and an
  // undo must find it as it was. One replaced is moved aside, which costs
  // no copy of its bytes.
  const PlacedPayloadFile placed = PlacePayloadFile(in, file.sourcePath, target, [&in, &target](bool kept) {
    kept ? JournalFileBeforeInstalling(in, target) : JournalFileBeforeReplacing(in, target);
  });
  const int result = placed.result;
  if (result == kFileFailed) {
    const DWORD reason = GetLastError();
    throw EInstallationError("Unable to install " + file.fileName + " to " + target + ": " +
                             (reason ? platform::SystemErrorText(static_cast<int>(reason))
                                     : std::string("the file could not be copied")));
  }
  if (result == kFileDeferred) in.rebootNeeded = true;
  placed.shared ? in.uninstallRecord.AddSharedFileDeletion(target) : in.uninstallRecord.AddFileDeletion(target);
  return target;
}

std::string AskPath(std::int32_t result, const char* buffer, const char* what) {
  if (result != palm_desktop::kOk)
    throw EInstallationError(std::string("Unable to find ") + what + " (Palm Desktop error " + std::to_string(result) +
                             ")");
  return std::string(buffer, ::strnlen(buffer, palm_desktop::kPathBufferSize));
}

// "$PALMUSERDIR": the file goes into the Palm Desktop folder of every
// chosen user, whichever user the call is for. Returns the last target.
std::string InstallToUserFolders(TPalmInstaller& in, const TPalmInstallerFile& file, const std::string& destination) {
  if (!in.hasUserFolders)
    throw EInstallationError("Unable to call UserData functions.\nThis installer requires Palm Desktop 3.1 or higher");
  if (in.installerUsers.empty())
    throw EInstallationError("Unable to install " + file.fileName + " to " + destination +
                             ": no HotSync user is chosen");
  const TPalmDesktopFunctions& palm = in.palm;
  char buffer[palm_desktop::kPathBufferSize] = {};
  std::int16_t size = palm_desktop::kPathBufferSize;
  const std::string root =
      AskPath(Bound(palm.UmGetRootDirectory, "UmGetRootDirectory")(buffer, &size), buffer, "the Palm users' folder");
  std::string target;
  for (const TInstallerUser& user : in.installerUsers) {
    std::uint32_t userId = 0;
    const std::int32_t found = Bound(palm.UmGetUserID, "UmGetUserID")(user.userIndex, &userId);
    if (found != palm_desktop::kOk)
      throw EInstallationError("Unable to find the ID of HotSync user " + user.userName + " (Palm Desktop error " +
                               std::to_string(found) + ")");
    in.WriteLog("User ID for user index " + std::to_string(user.userIndex) + " is \"" + std::to_string(userId) + "\".");
    char folder[palm_desktop::kPathBufferSize] = {};
    size = palm_desktop::kPathBufferSize;
    const std::string userFolder = AskPath(Bound(palm.UmGetUserDirectory, "UmGetUserDirectory")(userId, folder, &size),
                                           folder, ("the Palm Desktop folder of " + user.userName).c_str());
    const std::string path = ExpandPalmUserFolder(destination, platform::WithTrailingSeparator(root) + userFolder);
    in.WriteLog("User path is " + path);
    target = InstallToFolder(in, file, path);
  }
  return target;
}

using RegisterServerCall = HRESULT(STDAPICALLTYPE*)();

// Loaded as the system's own registration tool loads a server: the
// libraries it imports are looked for in its own folder first, where its
// installation put them.
class ServerLibrary {
public:
  explicit ServerLibrary(const std::string& path)
      : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {}
  ServerLibrary(const ServerLibrary&) = delete;
  ServerLibrary& operator=(const ServerLibrary&) = delete;
  ~ServerLibrary() {
    if (module_) FreeLibrary(module_);
  }
  explicit operator bool() const { return module_ != nullptr; }
  FARPROC Export(const char* name) const { return GetProcAddress(module_, name); }

private:
  HMODULE module_;
};

void RegisterComServer(TPalmInstaller& in, const TPalmInstallerFile& file, const std::string& target) {
  in.WriteLog("Registering " + file.fileName + " with Windows");
  const ServerLibrary library(target);
  if (!library) throw EInstallationError("Unable to load dll for registration");
  const auto registerServer =
      reinterpret_cast<RegisterServerCall>(reinterpret_cast<void*>(library.Export("DllRegisterServer")));
  if (!registerServer) throw EInstallationError("Unable to register dll server for " + file.fileName);
  if (registerServer() != S_OK) throw EInstallationError("Unable to load dll for registration");
  in.uninstallRecord.AddDllUnregistration(target);
}

void MakeShortcut(TPalmInstaller& in, TPalmInstallerFile& file, const std::string& target) {
  TShortcutSettings& shortcut = *file.shortcut;
  in.WriteLog("Creating shortcut for " + file.fileName);
  const std::string programs = platform::WithTrailingSeparator(GetProgramsMenuFolder());
  const std::string folder = programs + in.shortcutFolder;
  // Every folder the shortcut adds is recorded, the innermost first: the
  // removal deletes only the recorded folders, so an outer folder left out
  // would stay behind.
  for (const std::string& missing : MissingFolders(folder)) in.uninstallRecord.AddDirectoryDeletion(missing);
  shortcut.targetPath = target;
  if (!shortcut.startupDirectory.empty()) shortcut.startupDirectory = ExpandInstalledPath(in, shortcut.startupDirectory);
  if (!shortcut.iconPath.empty()) shortcut.iconPath = ExpandInstalledPath(in, shortcut.iconPath);
  shortcut.shortcutDirectory = folder;
  JournalFileBeforeInstalling(in, platform::WithTrailingSeparator(folder) + shortcut.description + ".lnk");
  try {
    CreateShortcut(shortcut);
  } catch (const ESystemError& e) {  // its folder could not be made
    throw EInstallationError("Unable to create the shortcut for " + file.fileName + ": " + e.what());
  }
  in.uninstallRecord.AddFileDeletion(platform::WithTrailingSeparator(folder) + shortcut.description + ".lnk");
}

}  // namespace

void InstallFileForUser(TPalmInstaller& in, std::size_t fileIndex, std::size_t userPosition) {
  TPalmInstallerFile& file = in.installationFiles.at(fileIndex);
  in.WriteLog("Installing " + file.fileName);
  if (IsPalmDeviceDestination(file.destination)) {
    InstallToHandheld(in, fileIndex, ChosenUser(in, userPosition, file));
    return;
  }

  const std::string destination = ExpandInstalledPath(in, file.destination);
  const std::string target = ContainsIgnoringCase(destination, "$PALMUSERDIR")
                                 ? InstallToUserFolders(in, file, destination)
                                 : InstallToFolder(in, file, destination);

  if (TConduitSettings* conduit = file.conduit.get()) {
    conduit->fileName = target;
    in.WriteLog("Registering " + file.fileName + " as conduit");
    JournalConduitRegistration(in, conduit->creatorID);
    RegisterConduit(in, *conduit);
    in.uninstallRecord.AddConduitRemoval(target, conduit->creatorID);
  }
  if (file.registerDll) RegisterComServer(in, file, target);
  if (file.registerAsNotifier && in.canRegisterNotifiers) {
    in.WriteLog("Registering " + file.fileName + " as notifier");
    Bound(in.palm.NmRegister, "NmRegister")(target.c_str());
    in.uninstallRecord.AddUnNotify(target);
  }
  if (file.shortcut) MakeShortcut(in, file, target);
}

}  // namespace installer
