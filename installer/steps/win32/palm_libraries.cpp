#include "installer/steps/win32/palm_libraries.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "installer/conduit_manager.h"
#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "platform/ascii_case.h"
#include "platform/file.h"

namespace installer {

namespace {

template <typename Call>
bool Bind(const platform::SharedLibrary& library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(library.Export(name));
  return call != nullptr;
}

template <typename Call>
void BindRequired(const platform::SharedLibrary& library, const char* name, Call& call) {
  if (!Bind(library, name, call)) throw EConduitRegistryError(std::string("Problem calling ") + name);
}

bool ContainsUserFolderMacro(const std::string& path) {
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(), platform::AsciiUpper);
  return upper.find("$PALMUSERDIR") != std::string::npos;
}

bool AnyPathUsesUserFolders(const TPalmInstaller& in) {
  if (ContainsUserFolderMacro(in.installationDirectory)) return true;
  return std::any_of(in.installationFiles.begin(), in.installationFiles.end(),
                     [](const TPalmInstallerFile& file) { return ContainsUserFolderMacro(file.destination); });
}

std::optional<platform::SharedLibrary> LoadOptional(const std::string& path) {
  try {
    return platform::SharedLibrary(path);
  } catch (const ESystemError&) {
    return std::nullopt;
  }
}

platform::SharedLibrary LoadFromHotSyncFolder(const std::string& path) {
  try {
    return platform::SharedLibrary(path);
  } catch (const ESystemError&) {
    throw EConduitRegistryError("Problem calling install aide library from " + path);
  }
}

// Every failure raises, except a HotSync folder that is not there: that is
// shown here, and the answer is false.
bool StartLibraries(TPalmInstaller& in, TInstallerUi& ui) {
  in.WriteLog("Initializing Libraries");
  LoadConduitManager(in);
  in.hotSyncDirectory = AskHotSyncFolder(in);
  if (in.hotSyncDirectory.empty()) {
    ui.ShowMessage("Unable to locate HotSync installation directory.  Check your Palm software installation.",
                   "Unable to install software", TBoxIcon::Error);
    return false;
  }

  // Only the HotSync folder's own UserData.dll is trusted with the card
  // calls; one found elsewhere may still give the user folders.
  const std::string userData = in.hotSyncDirectory + "UserData.dll";
  in.hasCardSlots = platform::FileExists(userData);
  in.userDataLibrary = LoadOptional(in.hasCardSlots ? userData : std::string("UserData.dll"));
  in.hasUserFolders = in.userDataLibrary.has_value();
  if (!in.userDataLibrary) in.hasCardSlots = false;

  in.instAideLibrary = LoadFromHotSyncFolder(in.hotSyncDirectory + "InstAide.dll");

  const std::string condMgr = in.hotSyncDirectory + "CondMgr.dll";
  if (platform::FileExists(condMgr)) {
    in.condMgrLibrary.reset();
    in.palm = TPalmDesktopFunctions{};
    in.condMgrLibrary = LoadFromHotSyncFolder(condMgr);
  }

  BindLibraryFunctions(in);
  LoadHotSyncUsers(in);
  return true;
}

}  // namespace

void BindLibraryFunctions(TPalmInstaller& in) {
  TPalmDesktopFunctions& palm = in.palm;
  const platform::SharedLibrary& condMgr = *in.condMgrLibrary;
  in.WriteLog("loading dll functions");
  BindRequired(condMgr, "CmInstallCreator", palm.CmInstallCreator);
  BindRequired(condMgr, "CmSetCreatorName", palm.CmSetCreatorName);
  BindRequired(condMgr, "CmSetCreatorPriority", palm.CmSetCreatorPriority);
  BindRequired(condMgr, "CmSetCreatorFile", palm.CmSetCreatorFile);
  BindRequired(condMgr, "CmSetCreatorDirectory", palm.CmSetCreatorDirectory);
  BindRequired(condMgr, "CmSetCreatorRemote", palm.CmSetCreatorRemote);
  BindRequired(condMgr, "CmSetCreatorValueString", palm.CmSetCreatorValueString);
  BindRequired(condMgr, "CmSetCreatorUser", palm.CmSetCreatorUser);
  BindRequired(condMgr, "CmSetCreatorInfo", palm.CmSetCreatorInfo);
  BindRequired(condMgr, "CmSetCreatorTitle", palm.CmSetCreatorTitle);
  BindRequired(condMgr, "CmGetHotSyncExecPath", palm.CmGetHotSyncExecPath);
  // The uninstaller's calls: an older Conduit Manager may lack them.
  Bind(condMgr, "CmRemoveConduitByCreatorID", palm.CmRemoveConduitByCreatorID);
  Bind(condMgr, "NmUnregister", palm.NmUnregister);
  Bind(condMgr, "NmFind", palm.NmFind);

  in.canRegisterNotifiers = Bind(condMgr, "NmRegister", palm.NmRegister);
  const bool wantsNotifiers = std::any_of(in.installationFiles.begin(), in.installationFiles.end(),
                                          [](const TPalmInstallerFile& file) { return file.registerAsNotifier; });
  if (!in.canRegisterNotifiers && wantsNotifiers)
    throw EConduitRegistryError(
        "Unable to register notifiers with this version of the Palm Desktop.  Please upgrade your Palm Desktop "
        "before installing this product.");

  const platform::SharedLibrary& instAide = *in.instAideLibrary;
  in.WriteLog("loading install aide functions");
  BindRequired(instAide, "PltInstallFile", palm.PltInstallFile);
  BindRequired(instAide, "PltGetUserCount", palm.PltGetUserCount);
  BindRequired(instAide, "PltGetUser", palm.PltGetUser);

  in.WriteLog("loading User Manager functions");
  if (in.hasUserFolders) {
    const platform::SharedLibrary& userData = *in.userDataLibrary;
    in.hasUserFolders = Bind(userData, "UmGetUserID", palm.UmGetUserID) &&
                        Bind(userData, "UmGetUserDirectory", palm.UmGetUserDirectory) &&
                        Bind(userData, "UmGetRootDirectory", palm.UmGetRootDirectory);
  }
  if (!in.hasUserFolders) in.hasCardSlots = false;
  if (in.hasCardSlots) {
    const platform::SharedLibrary& userData = *in.userDataLibrary;
    in.hasCardSlots = Bind(userData, "UmSlotGetSlotCount", palm.UmSlotGetSlotCount) &&
                      Bind(userData, "UmSlotGetInfo", palm.UmSlotGetInfo) &&
                      Bind(instAide, "PlmSlotInstallFile", palm.PlmSlotInstallFile) &&
                      Bind(userData, "UmSlotGetDisplayName", palm.UmSlotGetDisplayName) &&
                      Bind(userData, "UmSlotGetMediaType", palm.UmSlotGetMediaType);
  }

  if (!in.hasUserFolders && AnyPathUsesUserFolders(in))
    throw EConduitRegistryError(
        "Unable to load UserData.dll functions\ninstallation requires Palm Desktop 3.1 or higher");
}

void LoadHotSyncUsers(TPalmInstaller& in) {
  in.hotSyncUsers.clear();
  const std::int32_t count = in.palm.PltGetUserCount();
  for (std::int32_t index = 0; index < count; ++index) {
    char probe[1] = {};
    std::int32_t size = 1;
    in.palm.PltGetUser(index, probe, &size);
    size = std::clamp<std::int32_t>(size, 1, palm_desktop::kNameBufferSize);
    std::string name(static_cast<std::size_t>(size), '\0');
    in.palm.PltGetUser(index, name.data(), &size);
    name.resize(::strnlen(name.data(), name.size()));
    THotSyncUser user;
    user.userIndex = index;
    user.userName = std::move(name);
    in.hotSyncUsers.push_back(std::move(user));
  }
}

bool InitLibraries(TPalmInstaller& in, TInstallerUi& ui) {
  try {
    return StartLibraries(in, ui);
  } catch (const std::exception& e) {
    ui.ShowMessage(std::string(e.what()) + ".  Installation archive may be incomplete or corrupted.", "Corvane Error",
                   TBoxIcon::Error);
    return false;
  }
}

}  // namespace installer
