#include "installer/steps/win32/kept_state.h"

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "installer/run_journal.h"
#include "installer/system/win32/file_replace.h"
#include "installer/uninstall_elements.h"
#include "platform/ascii_case.h"
#include "platform/file.h"
#include "platform/path.h"
#include "win32_kit/registry_key.h"

namespace installer {

namespace {

using Log = std::function<void(const std::string&)>;

std::string Attr(const XmlElement& e, const char* name) {
  const std::string* value = e.Attribute(name);
  return value ? *value : std::string();
}

unsigned long Number(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 10); }

struct RootName {
  HKEY key;
  const char* name;
};
// The roots as the journal names them.
const RootName kRoots[] = {
    {HKEY_CURRENT_USER, "HKCU"}, {HKEY_LOCAL_MACHINE, "HKLM"}, {HKEY_CLASSES_ROOT, "HKCR"}, {HKEY_USERS, "HKU"}};

const char* NameOf(HKEY root) {
  for (const RootName& r : kRoots)
    if (r.key == root) return r.name;
  return nullptr;
}

HKEY RootNamed(const std::string& name) {
  for (const RootName& r : kRoots)
    if (platform::EqualsIgnoringAsciiCase(name, r.name)) return r.key;
  return nullptr;
}

bool ReadValue(HKEY key, const std::string& name, DWORD& type, std::string& data) {
  DWORD size = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.assign(size, '\0');
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return false;
  data.resize(size);
  return true;
}

struct NamedValue {
  std::string name;
  DWORD type;
  std::string data;
};

std::vector<NamedValue> ValuesOf(HKEY key) {
  std::vector<NamedValue> values;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD length = sizeof name;
    if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    NamedValue value{std::string(name, length), 0, {}};
    if (ReadValue(key, value.name, value.type, value.data)) values.push_back(value);
  }
  return values;
}

bool SetValue(HKEY key, const std::string& name, DWORD type, const std::string& data) {
  return RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

std::string WithoutLeadingBackslashes(const std::string& path) {
  const std::size_t first = path.find_first_not_of('\\');
  return first == std::string::npos ? std::string() : path.substr(first);
}

void RestoreFile(const Log& log, const XmlElement& e) {
  const std::string path = Attr(e, "path"), kept = Attr(e, "kept");
  if (GetFileAttributesA(kept.c_str()) == INVALID_FILE_ATTRIBUTES) {
    log("Not put back: " + path + " (its kept copy " + kept + " is gone)");
    return;
  }
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExA(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD reason = GetLastError();
    // Held by a program: its replacement and its deletion wait for the
    // next restart, and so does putting it back, after them.
    if (MoveFileExA(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) {
      log("Put back at the next restart: " + path + " (kept as " + kept + ")");
      return;
    }
    log("Not put back: " + path + " (kept as " + kept + "): " + platform::SystemErrorText(static_cast<int>(reason)));
    return;
  }
  SetFileAttributesA(path.c_str(), static_cast<DWORD>(Number(Attr(e, "attributes"))));
}

void RestoreValue(const Log& log, const XmlElement& e) {
  const HKEY root = RootNamed(Attr(e, "root"));
  const std::string key = Attr(e, "key"), name = Attr(e, "name");
  if (!root) return;
  if (Attr(e, "existed") == "1") {
    const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Create(root, key, KEY_SET_VALUE);
    if (!opened || !SetValue(opened.Get(), name, static_cast<DWORD>(Number(Attr(e, "type"))), FromHex(Attr(e, "data"))))
      log("Not put back: the registry value \"" + name + "\" of " + Attr(e, "root") + "\\" + key);
    return;
  }
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Open(root, key, KEY_SET_VALUE);
  if (opened) RegDeleteValueA(opened.Get(), name.c_str());
}

void RestoreKey(const Log& log, const XmlElement& e) {
  const HKEY root = RootNamed(Attr(e, "root"));
  const std::string key = Attr(e, "key");
  if (!root || key.empty()) return;
  if (Attr(e, "existed") != "1") {
    RegDeleteTreeA(root, key.c_str());
    return;
  }
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Create(root, key, KEY_READ | KEY_WRITE);
  if (!opened) {
    log("Not put back: the registry key " + Attr(e, "root") + "\\" + key);
    return;
  }
  for (const NamedValue& now : ValuesOf(opened.Get())) {
    bool kept = false;
    for (const XmlElement& v : e.children) kept = kept || platform::EqualsIgnoringAsciiCase(Attr(v, "name"), now.name);
    if (!kept) RegDeleteValueA(opened.Get(), now.name.c_str());
  }
  for (const XmlElement& v : e.children)
    SetValue(opened.Get(), Attr(v, "name"), static_cast<DWORD>(Number(Attr(v, "type"))), FromHex(Attr(v, "data")));
}

}  // namespace

TKeptFile KeepFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {FileDeletionElement(path), {}};
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  const std::string parent = platform::ParentFolder(path);
  char kept[MAX_PATH + 1] = {};
  if (!GetTempFileNameA(parent.empty() ? "." : parent.c_str(), "cvk", 0, kept) ||
      !CopyFileA(path.c_str(), kept, FALSE)) {
    const DWORD reason = GetLastError();
    if (kept[0]) DeleteFileA(kept);
    return {NotUndoneElement("the file " + path + " that the run replaces could not be kept aside: " +
                             platform::SystemErrorText(static_cast<int>(reason))),
            {}};
  }
  return {KeptFileElement(path, kept, attributes), kept};
}

TKeptFile MoveFileAside(const std::string& path, const std::function<void(const TKeptFile&)>& note) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const std::string parent = platform::ParentFolder(path);
  char kept[MAX_PATH + 1] = {};
  // A file in use keeps its place, also where Windows would let it be
  // renamed (a loaded library): it is replaced at the next restart.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) || IsFileInUse(path) ||
      !GetTempFileNameA(parent.empty() ? "." : parent.c_str(), "cvk", 0, kept)) {
    const TKeptFile copied = KeepFile(path);
    note(copied);
    return copied;
  }
  // The name alone: an empty file there would be put back in the file's
  // place if the run were killed before the move.
  DeleteFileA(kept);
  const TKeptFile aside{KeptFileElement(path, kept, attributes), kept};
  note(aside);
  if (MoveFileExA(path.c_str(), kept, 0) || CopyFileA(path.c_str(), kept, TRUE)) return aside;
  // Neither: the element names a kept file that is not there, which the
  // undo reads as a file left where it was.
  DeleteFileA(kept);
  return aside;
}

std::string KeepRegistryValue(HKEY root, const std::string& key, const std::string& name) {
  const char* rootName = NameOf(root);
  if (!rootName) return {};
  const std::string path = WithoutLeadingBackslashes(key);
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Open(root, path, KEY_QUERY_VALUE);
  DWORD type = 0;
  std::string data;
  const bool existed = opened && ReadValue(opened.Get(), name, type, data);
  return KeptValueElement(rootName, path, name, existed, type, ToHex(data));
}

std::string KeepRegistryKey(HKEY root, const std::string& key) {
  const char* rootName = NameOf(root);
  if (!rootName) return {};
  const std::string path = WithoutLeadingBackslashes(key);
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Open(root, path, KEY_READ);
  std::string element = KeptKeyStartElement(rootName, path, static_cast<bool>(opened));
  if (opened)
    for (const NamedValue& value : ValuesOf(opened.Get()))
      element += KeptKeyValueElement(value.name, value.type, ToHex(value.data));
  return element + KeptKeyEndElement();
}

void PutBack(const XmlElement& e, const std::function<void(const std::string&)>& log) {
  if (platform::EqualsIgnoringAsciiCase(e.name, "keptFile"))
    RestoreFile(log, e);
  else if (platform::EqualsIgnoringAsciiCase(e.name, "keptValue"))
    RestoreValue(log, e);
  else if (platform::EqualsIgnoringAsciiCase(e.name, "keptKey"))
    RestoreKey(log, e);
}

}  // namespace installer
