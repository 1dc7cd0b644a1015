#include "installer/steps/win32/registry_changes.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/path_macros.h"
#include "installer/source_path.h"
#include "installer/steps/win32/registry_script.h"
#include "installer/steps/win32/run_undo.h"
#include "installer/system/win32/conduit_list_key.h"
#include "installer/system/win32/conduit_registry.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/program_start.h"
#include "installer/system/win32/system_folders.h"
#include "installer/uninstall_elements.h"
#include "platform/file.h"
#include "win32_kit/registry_key.h"
#include "win32_kit/registry_key.h"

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
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Create(root.key, open, KEY_READ | KEY_WRITE);
  if (!key)
    throw EInstallationError("Unable to open or create the registry key " + keyName + ": " +
                             platform::SystemErrorText(static_cast<int>(key.Error())));
  LONG result;
  if (change.isString) {
    result = RegSetValueExA(key.Get(), change.entryName.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(change.stringValue.c_str()),
                            static_cast<DWORD>(change.stringValue.size() + 1));
  } else {
    const DWORD value = static_cast<DWORD>(change.integerValue);
    result = RegSetValueExA(key.Get(), change.entryName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value);
  }
  if (result != ERROR_SUCCESS)
    throw EInstallationError("Unable to write the registry value \"" + change.entryName + "\" of " + keyName + ": " +
                             platform::SystemErrorText(static_cast<int>(result)));
}

// The keys the installation makes are taken back by its removal, as the
// folders it makes are: for each key a script or a value names, the
// outermost one that was not there is recorded. A key that was there
// before, with whatever is written into it, is never deleted. Only keys
// below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE can be recorded.
struct NewKey {
  HKEY root;
  std::string path;  // no leading backslash
};

std::optional<NewKey> FirstMissingKey(HKEY root, const std::string& path) {
  if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE) return std::nullopt;
  for (std::size_t end = 0; end != std::string::npos; ++end) {
    end = path.find('\\', end);
    const std::string prefix = path.substr(0, end);
    if (prefix.empty()) {
      if (end == std::string::npos) break;
      continue;
    }
    if (win32_kit::RegistryKey::Open(root, prefix, KEY_READ).Error() == ERROR_FILE_NOT_FOUND) return NewKey{root, prefix};
    if (end == std::string::npos) break;
  }
  return std::nullopt;
}

bool KeyExists(const NewKey& k) { return static_cast<bool>(win32_kit::RegistryKey::Open(k.root, k.path, KEY_READ)); }

class NewKeyRecord {
public:
  explicit NewKeyRecord(TPalmInstaller& in) : in_(in) {}
  void Add(const NewKey& k) {
    const std::string shown = (k.root == HKEY_CURRENT_USER ? std::string(kCurrentUserKeyRoot) : std::string()) + "\\" + k.path;
    for (const std::string& known : recorded_)
      if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, known.c_str(), -1, shown.c_str(),
                         static_cast<int>(std::min(known.size(), shown.size()))) == CSTR_EQUAL &&
          (shown.size() == known.size() || shown[known.size()] == '\\'))
        return;  // that key or one around it is recorded already
    recorded_.push_back(shown);
    in_.uninstallRecord.AddRegistryKeyDeletion(shown);
  }

private:
  TPalmInstaller& in_;
  std::vector<std::string> recorded_;
};

// The keys a script names: its "[KEY]" lines, not its "[-KEY]" deletions.
// A UTF-16 script (with its byte-order mark) is read through the ANSI code
// page, as its key names are compared with the registry's.
std::vector<NewKey> ScriptKeys(const std::string& script) {
  std::string text = script;
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) {
    const std::wstring wide(reinterpret_cast<const wchar_t*>(text.data() + 2), (text.size() - 2) / 2);
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    text.assign(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  }
  std::vector<NewKey> keys;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t close = line.rfind(']');
    if (first == std::string::npos || line[first] != '[' || close == std::string::npos || close <= first + 1 ||
        line[first + 1] == '-')
      continue;
    const std::string name = line.substr(first + 1, close - first - 1);
    const std::size_t slash = name.find('\\');
    const std::string rootName = name.substr(0, slash);
    const std::string path = slash == std::string::npos ? std::string() : name.substr(slash + 1);
    HKEY root = nullptr;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, rootName.c_str(), -1, "HKEY_CURRENT_USER", -1) == CSTR_EQUAL)
      root = HKEY_CURRENT_USER;
    else if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, rootName.c_str(), -1, "HKEY_LOCAL_MACHINE", -1) ==
             CSTR_EQUAL)
      root = HKEY_LOCAL_MACHINE;
    if (root) keys.push_back(NewKey{root, path});
  }
  return keys;
}

std::vector<NewKey> MissingScriptKeys(const std::vector<NewKey>& named) {
  std::vector<NewKey> keys;
  for (const NewKey& key : named)
    if (const std::optional<NewKey> missing = FirstMissingKey(key.root, key.path)) keys.push_back(*missing);
  return keys;
}

}  // namespace

void ApplyRegistryChanges(TPalmInstaller& in) {
  in.WriteLog("Applying custom registry changes");
  if (in.registryFiles.size() != in.conduitReplacementFiles.size()) throw Exception("Registry Configuration Error");
  std::string conduitListKey;  // read from InstAide.dll when a script first asks
  NewKeyRecord record(in);
  for (std::size_t i = 0; i < in.registryFiles.size(); ++i) {
    const std::string& name = in.registryFiles[i];
    const std::string& conduit = in.conduitReplacementFiles[i];
    if (name.empty()) continue;
    const std::string source = ResolveSourcePath(in.sourceFolder, name);
    if (!platform::FileExists(source)) continue;
    const std::string script = WithOneTrailingBackslash(GetTempFolder()) + "tmpRegEntry.reg";
    std::string text;
    if (!conduit.empty()) {
      if (conduitListKey.empty()) conduitListKey = ConduitListKeyPath(in.hotSyncDirectory);
      const std::string key = FindConduitRegistryKey(conduitListKey, conduit, kConduitAnyName);
      in.WriteLog("Adding custom registry entries");
      text = ReplaceInstallKey(ReadWholeFile(source), "HKEY_CURRENT_USER" + key);
      WriteWholeFile(script, text);
    } else {
      // Read only to find the keys it makes; a script that cannot be read
      // is still handed on as before and passed over by the editor.
      std::ifstream file(source, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      CopyFileQuietly(source, script);
    }
    const std::vector<NewKey> named = ScriptKeys(text);
    const std::vector<NewKey> missing = MissingScriptKeys(named);
    // The values of the keys that are there already, as they are: an undo
    // puts them back (the new keys go whole).
    for (const NewKey& key : named)
      if (KeyExists(key)) JournalRegistryKey(in, key.root, key.path);
    in.WriteLog("launching regedit");
    // Quoted: a temporary folder with a blank in its path would otherwise
    // import nothing. The editor's exit code tells nothing (it is 0 for a
    // broken file too).
    ExecuteProgram("", "regedit.exe", "/s \"" + script + "\"", true, SW_SHOWDEFAULT, "");
    for (const NewKey& key : missing)
      if (KeyExists(key)) record.Add(key);
    in.WriteLog("deleting temp reg file");
    DeleteFileOrSchedule(script);
  }
  for (const TRegChanges& change : in.registryChanges) {
    const Root root = RootOf(change.rootKey);
    const std::size_t first = change.hivePath.find_first_not_of('\\');
    const std::optional<NewKey> missing =
        FirstMissingKey(root.key, first == std::string::npos ? std::string() : change.hivePath.substr(first));
    JournalRegistryValue(in, root.key, change.hivePath, change.entryName);
    WriteValue(change);
    if (missing) record.Add(*missing);
  }
}

}  // namespace installer
