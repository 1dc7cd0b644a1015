#include "installer/win32/registry_changes.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/path_macros.h"
#include "installer/source_path.h"
#include "installer/win32/conduit_list_key.h"
#include "installer/win32/conduit_registry.h"
#include "installer/win32/file_replace.h"
#include "installer/win32/program_start.h"
#include "installer/win32/registry_script.h"
#include "installer/win32/system_folders.h"
#include "platform/file.h"

namespace installer {

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInstallationError("Unable to read the registry file " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw EInstallationError("Unable to write the registry file " + path);
}

struct Root {
  HKEY key;
  const char* name;
};

Root RootOf(TRegistryRoot root) {
  switch (root) {
    case TRegistryRoot::ClassesRoot: return {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"};
    case TRegistryRoot::LocalMachine: return {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"};
    case TRegistryRoot::Users: return {HKEY_USERS, "HKEY_USERS"};
    case TRegistryRoot::CurrentUser: break;
  }
  return {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"};
}

// A value belongs in its own key only: a key that can be neither opened
// nor made is an error naming the key, never a value written elsewhere.
void WriteValue(const TRegChanges& change) {
  const Root root = RootOf(change.rootKey);
  std::string path = change.hivePath;
  if (path.empty() || path.front() != '\\') path.insert(0, 1, '\\');
  // The registry refuses a path that begins with a backslash.
  const std::size_t first = path.find_first_not_of('\\');
  const std::string open = first == std::string::npos ? std::string() : path.substr(first);
  const std::string keyName = std::string(root.name) + path;
  HKEY key;
  LONG result =
      RegCreateKeyExA(root.key, open.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS)
    throw EInstallationError("Unable to open or create the registry key " + keyName + ": " +
                             platform::SystemErrorText(static_cast<int>(result)));
  if (change.isString) {
    result = RegSetValueExA(key, change.entryName.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(change.stringValue.c_str()),
                            static_cast<DWORD>(change.stringValue.size() + 1));
  } else {
    const DWORD value = static_cast<DWORD>(change.integerValue);
    result = RegSetValueExA(key, change.entryName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value);
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS)
    throw EInstallationError("Unable to write the registry value \"" + change.entryName + "\" of " + keyName + ": " +
                             platform::SystemErrorText(static_cast<int>(result)));
}

}  // namespace

void ApplyRegistryChanges(TPalmInstaller& in) {
  in.WriteLog("Applying custom registry changes");
  if (in.registryFiles.size() != in.conduitReplacementFiles.size()) throw Exception("Registry Configuration Error");
  std::string conduitListKey;  // read from InstAide.dll when a script first asks
  for (std::size_t i = 0; i < in.registryFiles.size(); ++i) {
    const std::string& name = in.registryFiles[i];
    const std::string& conduit = in.conduitReplacementFiles[i];
    if (name.empty()) continue;
    const std::string source = ResolveSourcePath(in.sourceFolder, name);
    if (!platform::FileExists(source)) continue;
    const std::string script = WithOneTrailingBackslash(GetTempFolder()) + "tmpRegEntry.reg";
    if (!conduit.empty()) {
      if (conduitListKey.empty()) conduitListKey = ConduitListKeyPath(in.hotSyncDirectory);
      const std::string key = FindConduitRegistryKey(conduitListKey, conduit, kConduitAnyName);
      in.WriteLog("Adding custom registry entries");
      WriteWholeFile(script, ReplaceInstallKey(ReadWholeFile(source), "HKEY_CURRENT_USER" + key));
    } else {
      CopyFileQuietly(source, script);
    }
    in.WriteLog("launching regedit");
    // Quoted: a temporary folder with a blank in its path would otherwise
    // import nothing. The editor's exit code tells nothing (it is 0 for a
    // broken file too).
    ExecuteProgram("", "regedit.exe", "/s \"" + script + "\"", true, SW_SHOWDEFAULT, "");
    in.WriteLog("deleting temp reg file");
    DeleteFileOrSchedule(script);
  }
  for (const TRegChanges& change : in.registryChanges) WriteValue(change);
}

}  // namespace installer
