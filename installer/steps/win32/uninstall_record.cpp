#include "installer/steps/win32/uninstall_record.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/choice_queries.h"
#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/path_macros.h"
#include "installer/settings_errors.h"
#include "installer/steps/win32/installer_copy.h"
#include "installer/system/win32/conduit_list_key.h"
#include "installer/system/win32/conduit_registry.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/file_version_info.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/system/win32/system_folders.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "palm/desktop/desktop_calls.h"
#include "win32_kit/registry_key.h"

namespace installer {

namespace {

constexpr const char* kUninstallKeys = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ".un0", or the first of ".un1", ".un2" ... not taken: an earlier
// installation's record stays playable.
std::string ChooseRecordPath(const std::string& productName) {
  const std::string stem = WithOneTrailingBackslash(GetSystemFolder()) + productName + ".un";
  for (unsigned n = 0;; ++n) {
    const std::string path = stem + std::to_string(n);
    if (!PathExists(path)) return path;
  }
}

struct ConduitKey {
  std::string path, creatorID;
};

// The Conduit Manager's own keys of the conduits this installation
// registered, each once. Only files that were installed are looked up: an
// unchosen file's name could match another product's conduit.
std::vector<ConduitKey> ConduitKeys(const TPalmInstaller& in) {
  std::vector<ConduitKey> keys;
  std::optional<std::string> listKey;
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i) {
    const TPalmInstallerFile& file = in.installationFiles[i];
    if (!file.conduit || file.executeOnly || IsHandheldDestination(file.destination) || !IsFileChosen(in, i)) continue;
    if (!listKey) listKey = ConduitListKeyPath(in.hotSyncDirectory);
    const TConduitSettings& conduit = *file.conduit;
    // With both engines named, the COM engine is the one registered.
    std::string key;
    if (conduit.comSettings)
      key = FindConduitRegistryKey(*listKey, conduit.comSettings->comClient, kConduitComClient);
    else if (conduit.javaSettings)
      key = FindConduitRegistryKey(*listKey, conduit.javaSettings->className, kConduitClassName);
    else
      key = FindConduitRegistryKey(*listKey, conduit.fileName, kConduitAnyName);
    if (key.empty()) continue;
    bool known = false;
    for (const ConduitKey& k : keys)
      known = known ||
              CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, k.path.c_str(), -1, key.c_str(), -1) == CSTR_EQUAL;
    if (!known) keys.push_back({key, conduit.creatorID});
  }
  return keys;
}

// A notifier is unregistered through the Conduit Manager, which the player
// finds only in the recorded HotSync folder.
bool AnyNotifierRegistered(const TPalmInstaller& in) {
  if (!in.canRegisterNotifiers) return false;
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i) {
    const TPalmInstallerFile& file = in.installationFiles[i];
    if (file.registerAsNotifier && !file.executeOnly && !IsHandheldDestination(file.destination) && IsFileChosen(in, i))
      return true;
  }
  return false;
}

bool WriteUninstallKey(const std::string& productName, const std::string& command) {
  const std::string path = std::string(kUninstallKeys + 1) + productName;
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Create(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WRITE);
  if (!key) return false;
  const auto set = [&key](const char* name, const std::string& value) {
    return RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  };
  return set("UninstallString", command) && set("DisplayName", productName);
}

// The steps in their order; the texts of the steps that failed, for the
// caller to raise together.
std::vector<std::string> FinishRecord(TPalmInstaller& in) {
  std::vector<std::string> failures;
  if (!AnyPcFileToInstall(in)) return failures;
  in.WriteLog("loading registry for uninstall init.");

  // A lookup that fails must not cost the record of everything else.
  std::vector<ConduitKey> keys;
  try {
    keys = ConduitKeys(in);
  } catch (const EConduitRegistryError& e) {
    in.WriteLog(std::string("Error finding conduit registry keys: ") + e.what());
    failures.push_back(e.what());
  }
  for (const ConduitKey& key : keys) in.uninstallRecord.AddCurrentUserRegistryKeyDeletion(key.path, key.creatorID);
  in.uninstallRecord.AddRegistryKeyDeletion(kUninstallKeys + in.productName);
  if (AnyConduitToInstall(in) || AnyNotifierRegistered(in)) in.uninstallRecord.AddHotSyncPath(in.hotSyncDirectory);

  const std::string recordPath = ChooseRecordPath(in.productName);
  try {
    SaveXmlDocumentUtf16(in.uninstallRecord.Document(), recordPath);
  } catch (const EXMLEngineError& e) {
    in.WriteLog(std::string("Error saving uninstall info: ") + e.what());
    failures.push_back("Unable to save uninstall information");
  }

  in.WriteLog("Applying uninstall string to registry");
  const std::string copy = InstallerCopyPath(in);
  if (!WriteUninstallKey(in.productName, copy + " /u \"" + recordPath + "\""))
    failures.push_back("Unable to write uninstall information to registry");

  in.WriteLog("copying installer to system directory");
  try {
    const std::string program = InstallerProgramPath(in);
    if (IsNewerVersion(program, copy)) CopyFileQuietly(program, copy);
  } catch (const Exception& e) {
    failures.push_back(std::string("Unable to copy the installer into the system folder: ") + e.what());
  }
  // Counted in every case: the player lowers this count whatever happened.
  IncrementSharedFileCount(copy);
  return failures;
}

}  // namespace

std::vector<std::string> WriteUninstallRecord(TPalmInstaller& in) { return FinishRecord(in); }

}  // namespace installer
