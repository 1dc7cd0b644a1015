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
#include "installer/steps/win32/earlier_installation.h"
#include "installer/steps/win32/installer_copy.h"
#include "installer/steps/win32/run_undo.h"
#include "installer/system/win32/conduit_list_key.h"
#include "installer/system/win32/conduit_registry.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/file_version_info.h"
#include "installer/system/win32/pending_file_operations.h"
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

bool SamePath(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// A reinstall's entry replaces the earlier one whole: a value this run does
// not write (a publisher no longer given) must not stay from before.
void ClearValues(HKEY key) {
  char name[16384];
  for (;;) {
    DWORD length = sizeof name;
    if (RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
    if (RegDeleteValueA(key, name) != ERROR_SUCCESS) return;
  }
}

// ".un0", or the first of ".un1", ".un2" ... not taken: the record is
// saved in full before it replaces an earlier installation's, so that a
// failed save never costs the earlier record.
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

// What the record deletes as files, in whole KB rounded up: the size the
// programs list shows. A file already gone (replaced at the next restart)
// counts nothing.
DWORD InstalledKilobytes(const std::string& recordPath) {
  unsigned long long bytes = 0;
  for (const XmlElement& element : LoadXmlDocument(recordPath).children) {
    const std::string* type = element.Attribute("deletionType");
    const std::string* path = element.Attribute("deletionPath");
    if (!type || *type != "File" || !path) continue;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path->c_str(), GetFileExInfoStandard, &data)) continue;
    bytes += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  return static_cast<DWORD>((bytes + 1023) / 1024);
}

// The target of the first shortcut made, which lends the entry its icon;
// empty when none was made.
std::string FirstShortcutTarget(const TPalmInstaller& in) {
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i) {
    const TPalmInstallerFile& file = in.installationFiles[i];
    if (file.shortcut && !file.shortcut->targetPath.empty() && IsFileChosen(in, i)) return file.shortcut->targetPath;
  }
  return std::string();
}

std::string TodayYyyymmdd() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  wsprintfA(text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

bool WriteUninstallKey(const TPalmInstaller& in, const std::string& copy, const std::string& recordPath,
                       std::optional<DWORD> kilobytes) {
  const std::string path = std::string(kUninstallKeys + 1) + in.productName;
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Create(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WRITE);
  if (!key) return false;
  ClearValues(key.Get());
  const auto set = [&key](const char* name, const std::string& value) {
    return RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  };
  const auto setNumber = [&key](const char* name, DWORD value) {
    return RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
  };
  const auto setGiven = [&set](const char* name, const std::string& value) { return value.empty() || set(name, value); };
  const std::string record = "\"" + recordPath + "\"";
  return set("UninstallString", copy + " /u " + record) && set("DisplayName", in.productName) &&
         set("QuietUninstallString", "\"" + copy + "\" /u " + record + " /silent") &&
         setGiven("DisplayVersion", in.productVersion) && setGiven("Publisher", in.publisher) &&
         (!kilobytes || setNumber("EstimatedSize", *kilobytes)) &&
         setGiven("InstallLocation", in.installationDirectory) && set("InstallDate", TodayYyyymmdd()) &&
         setGiven("DisplayIcon", FirstShortcutTarget(in)) && setNumber("NoModify", 1) && setNumber("NoRepair", 1);
}

// The steps in their order; the texts of the steps that failed, for the
// caller to raise together.
std::vector<std::string> FinishRecord(TPalmInstaller& in) {
  std::vector<std::string> failures;
  if (!AnyPcFileToInstall(in)) return failures;
  in.WriteLog("loading registry for uninstall init.");
  // Read before anything of this run's entry is written.
  const std::optional<EarlierInstallation> earlier = FindEarlierInstallation(in.productName);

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

  std::string recordPath = ChooseRecordPath(in.productName);
  JournalFileBeforeInstalling(in, recordPath);
  // A reinstall moves its record over the earlier one: an undo puts that
  // one back.
  if (earlier && !earlier->recordPath.empty()) JournalFileBeforeInstalling(in, earlier->recordPath);
  std::optional<DWORD> kilobytes;
  try {
    SaveXmlDocumentUtf16(in.uninstallRecord.Document(), recordPath);
    if (earlier) recordPath = ReplaceEarlierRecord(in, *earlier, recordPath);
    try {
      kilobytes = InstalledKilobytes(recordPath);
    } catch (const Exception& e) {
      // Only the entry's size is lost: the record itself was saved.
      in.WriteLog(std::string("Error sizing the installation: ") + e.what());
    }
  } catch (const EXMLEngineError& e) {
    in.WriteLog(std::string("Error saving uninstall info: ") + e.what());
    failures.push_back("Unable to save uninstall information");
  }

  in.WriteLog("Applying uninstall string to registry");
  const std::string copy = InstallerCopyPath(in);
  if (!WriteUninstallKey(in, copy, recordPath, kilobytes))
    failures.push_back("Unable to write uninstall information to registry");

  in.WriteLog("copying installer to system directory");
  try {
    const std::string program = InstallerProgramPath(in);
    if (IsNewerVersion(program, copy)) CopyFileQuietly(program, copy);
  } catch (const Exception& e) {
    failures.push_back(std::string("Unable to copy the installer into the system folder: ") + e.what());
  }
  // Counted in every case, once for each product: the player lowers this
  // count whatever happened.
  const bool counted = earlier && SamePath(earlier->installerCopy, copy);
  if (!counted) IncrementSharedFileCount(copy);
  // An earlier removal, run from this copy, could only leave it for the
  // restart to delete: the entry now names it again.
  CancelPendingDeletion(copy);
  // The earlier entry started another copy, which this product uses no more.
  if (earlier && !counted && !earlier->installerCopy.empty()) DecrementSharedFileCount(earlier->installerCopy);
  return failures;
}

}  // namespace

std::vector<std::string> WriteUninstallRecord(TPalmInstaller& in) { return FinishRecord(in); }

}  // namespace installer
