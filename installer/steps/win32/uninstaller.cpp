#include "installer/steps/win32/uninstaller.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/installer_ui.h"
#include "installer/path_macros.h"
#include "installer/steps/creator_id.h"
#include "installer/steps/win32/installer_copy.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/system/win32/user_rights.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "palm/desktop/desktop_calls.h"
#include "platform/ascii_case.h"
#include "platform/path.h"
#include "platform/shared_library.h"
#include "win32_kit/registry_key.h"

namespace installer {

namespace {

// Notes end with the line break the rest of the installer's texts use.
constexpr const char* kNoteEnd = "\n\r";

bool Is(std::string_view name, std::string_view kind) { return platform::EqualsIgnoringAsciiCase(name, kind); }

std::string AttributeText(const XmlElement& element, std::string_view name) {
  const std::string* value = element.Attribute(name);
  return value ? *value : std::string();
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsEmptyFolder(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((WithOneTrailingBackslash(path) + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    const std::string_view name = found.cFileName;
    if (name != "." && name != "..") empty = false;
  } while (empty && FindNextFileA(search, &found));
  FindClose(search);
  return empty;
}

// Where the record's walk keeps what the passes share.
struct Playback {
  explicit Playback(TPalmInstaller& installer) : in(installer) {}
  TPalmInstaller& in;
  std::string hotSyncFolder;
  bool conduitHandled = false;
  bool rebootNeeded = false;

  void Note(const std::string& text) { in.uninstallMessages += text + kNoteEnd; }
  std::string ConduitManagerPath() const { return WithOneTrailingBackslash(hotSyncFolder) + "CondMgr.dll"; }

  // The Conduit Manager of the recorded HotSync folder, for one element. A
  // library that is there but does not load ends the uninstall; one that is
  // not there is noted.
  std::optional<platform::SharedLibrary> LoadConduitManager(const std::string& whatIsLeft) {
    if (hotSyncFolder.empty() || !IsFile(ConduitManagerPath())) {
      Note("Unable to load " + ConduitManagerPath() + whatIsLeft);
      return std::nullopt;
    }
    try {
      return platform::SharedLibrary(ConduitManagerPath());
    } catch (const Exception&) {
      throw EConduitRegistryError("Problem calling Conduit Manager library");
    }
  }

  void UnregisterNotifier(const std::string& path) {
    const std::optional<platform::SharedLibrary> library =
        LoadConduitManager(".  Notifier " + path + " not unregistered");
    if (!library) return;
    const auto find = reinterpret_cast<palm_desktop::NmPathCall>(library->Export("NmFind"));
    const auto unregister = reinterpret_cast<palm_desktop::NmPathCall>(library->Export("NmUnregister"));
    if (!find || !unregister) {
      Note("Problem calling Conduit Manager library from " + ConduitManagerPath() + ".  Notifier " + path +
           " not unregistered");
      return;
    }
    const std::int32_t found = find(path.c_str());
    if (found != palm_desktop::kNotifierNotFound && found != palm_desktop::kNotifierListMissing)
      unregister(path.c_str());
  }

  void RemoveConduit(const std::string& creatorText) {
    const std::optional<platform::SharedLibrary> library = LoadConduitManager("");
    if (!library) return;
    conduitHandled = true;
    const auto remove =
        reinterpret_cast<palm_desktop::CmRemoveConduitByCreatorIDCall>(library->Export("CmRemoveConduitByCreatorID"));
    const std::optional<palm_desktop::CreatorId> creator = ParseCreatorId(creatorText);
    if (!remove) {
      Note("Problem calling Conduit Manager library from " + ConduitManagerPath() + ".  Conduit not unregistered");
    } else if (!creator) {
      Note("The creator ID \"" + creatorText + "\" is not four characters.  Conduit not unregistered");
    } else {
      remove(*creator);
    }
  }

  void UnregisterServer(const std::string& path) {
    std::optional<platform::SharedLibrary> library;
    try {
      library.emplace(path);
    } catch (const Exception&) {
      return;  // gone or broken: nothing left to unregister
    }
    using Unregister = HRESULT(__stdcall*)();
    if (const auto unregister = reinterpret_cast<Unregister>(library->Export("DllUnregisterServer")))
      if (unregister() != 0) Note("Error unRegistering dll : " + path);
  }

  // A shared file goes only with the last installation counting it; one
  // that another still counts stays, as that installation's, unnoted.
  void RemoveFile(const std::string& path, bool shared) {
    if ((shared ? DecrementSharedFileCount(path) : DeleteFileOrSchedule(path)) == kFileDeferred) rebootNeeded = true;
  }

  // A folder the person has since put files in stays, and so do its files.
  void RemoveFolder(const std::string& path) {
    if (!IsFolder(path)) return;
    if (!IsEmptyFolder(path))
      Note("Directory " + path + " is not empty.");
    else if (!RemoveDirectoryA(path.c_str()))
      Note("Directory " + path + " could not be removed.");
  }
};

std::string WithoutLeadingBackslashes(std::string path) {
  std::size_t n = 0;
  while (n < path.size() && path[n] == '\\') ++n;
  return path.erase(0, n);
}

void DeleteKeyTree(HKEY root, const std::string& path) {
  win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(root, path, KEY_READ | KEY_WRITE);
  if (!key) return;
  char name[256];
  // Always the first subkey: each one is gone before the next is asked for.
  for (;;) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string sub = path + "\\" + std::string(name, length);
    DeleteKeyTree(root, sub);
    if (win32_kit::RegistryKey::Open(root, sub, KEY_READ)) break;  // it would not go: stop rather than ask for it again
  }
  key.Close();
  RegDeleteKeyA(root, path.c_str());
}

// The Conduit Manager names a conduit's key by its creator; a key now
// holding another creator's conduit is not ours any more.
bool HoldsAnotherConduit(HKEY root, const std::string& path, const std::string& creatorText) {
  const std::optional<palm_desktop::CreatorId> creator = ParseCreatorId(creatorText);
  if (!creator) return false;
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(root, path, KEY_QUERY_VALUE);
  if (!key) return false;
  DWORD value = 0, size = sizeof value, type = 0;
  return RegQueryValueExA(key.Get(), "Creator", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
             ERROR_SUCCESS &&
         type == REG_DWORD && value != *creator;
}

// A path naming HKEY_CURRENT_USER first is deleted there; every other path
// names a key below HKEY_LOCAL_MACHINE. An empty path names no key at all,
// never the root itself.
void DeleteRecordedKey(const std::string& recorded, const std::string& creatorText) {
  HKEY root = HKEY_LOCAL_MACHINE;
  std::string path = recorded;
  const std::string_view user = kCurrentUserKeyRoot;
  if (path.size() > user.size() && path[user.size()] == '\\' &&
      platform::EqualsIgnoringAsciiCase(std::string_view(path).substr(0, user.size()), user)) {
    root = HKEY_CURRENT_USER;
    path.erase(0, user.size());
  }
  path = WithoutLeadingBackslashes(path);
  while (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty()) return;
  if (!creatorText.empty() && HoldsAnotherConduit(root, path, creatorText)) return;
  DeleteKeyTree(root, path);
}

std::vector<std::string> RecordedFolders(const XmlElement& root) {
  std::vector<std::string> folders;
  for (const XmlElement& e : root.children)
    if (Is(e.name, "deletion") && Is(AttributeText(e, "deletionType"), "Directory"))
      folders.push_back(AttributeText(e, "deletionPath"));
  return folders;
}

std::size_t FolderDepth(const std::string& path) {
  const std::string folder = platform::WithoutTrailingSeparators(path);
  return static_cast<std::size_t>(std::count_if(folder.begin(), folder.end(),
                                                [](char c) { return c == '\\' || c == '/'; }));
}

// Only an empty folder is removed, so a folder goes only after every
// folder inside it: the deepest first, whatever order the record made them
// in (one file's folders, then another file's deeper ones). Folders of the
// same depth keep the record's order.
std::vector<std::string> DeepestFirst(std::vector<std::string> folders) {
  std::stable_sort(folders.begin(), folders.end(),
                   [](const std::string& a, const std::string& b) { return FolderDepth(a) > FolderDepth(b); });
  return folders;
}

// The notes as a message box shows them, one a line.
std::string NotesForDisplay(const std::string& notes) {
  std::string text;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes.compare(i, 2, kNoteEnd) == 0) {
      text += "\r\n";
      ++i;
    } else {
      text += notes[i];
    }
  }
  return text;
}

}  // namespace

TPlaybackResult PlayBackRecord(TPalmInstaller& in, const XmlElement& root, const std::function<void()>& fileRemoved) {
  Playback play(in);
  for (const XmlElement& e : root.children)
    if (Is(e.name, "hotSyncPath")) play.hotSyncFolder = e.text;
  for (const XmlElement& e : root.children)
    if (Is(e.name, "unNotify")) play.UnregisterNotifier(AttributeText(e, "deletionPath"));
  for (const XmlElement& e : root.children)
    if (Is(e.name, "removeConduit")) play.RemoveConduit(AttributeText(e, "creatorID"));
  for (const XmlElement& e : root.children)
    if (Is(e.name, "unRegisterDll")) play.UnregisterServer(AttributeText(e, "dllPath"));
  for (const XmlElement& e : root.children) {
    if (!Is(e.name, "deletion")) continue;
    const std::string type = AttributeText(e, "deletionType");
    if (Is(type, "File")) {
      play.RemoveFile(AttributeText(e, "deletionPath"), IsSharedFileDeletion(e));
      if (fileRemoved) fileRemoved();
    } else if (Is(type, "RegistryKey")) {
      DeleteRecordedKey(AttributeText(e, "deletionPath"), AttributeText(e, "creatorID"));
    }
  }
  for (const std::string& folder : DeepestFirst(RecordedFolders(root))) play.RemoveFolder(folder);
  return {play.rebootNeeded, play.conduitHandled};
}

bool Uninstall(TPalmInstaller& in, const std::string& recordPath, TInstallerUi& ui) {
  in.uninstallMessages.clear();
  if (!IsFile(recordPath)) {
    ui.ShowMessage("Unable to locate uninstaller data", "Error", TBoxIcon::Error);
    return false;
  }
  XmlElement root;
  try {
    root = LoadXmlDocument(recordPath);
  } catch (const Exception& e) {
    throw EInstallationError("Unable to read the uninstall record " + recordPath + ": " + e.what());
  }
  // Any other document (a settings file named by mistake) must not be
  // deleted at the end as if it had been played.
  if (!Is(root.name, "Uncorvane"))
    throw EInstallationError("Unable to read the uninstall record " + recordPath + ": it is no uninstall record");

  const TPlaybackResult play = PlayBackRecord(in, root);

  // The copy the installation counted, not the program now running, which
  // may be the distribution's own.
  DecrementSharedFileCount(InstallerCopyPath(in));
  DeleteFileOrSchedule(recordPath);

  if (!in.uninstallMessages.empty())
    ui.ShowMessage("Some parts of the product were left in place:\r\n" + NotesForDisplay(in.uninstallMessages),
                   "Corvane removal", TBoxIcon::Warning);
  if (play.rebootNeeded && !in.noRestart) {
    const TBoxAnswer answer = in.forceRestart ? TBoxAnswer::Yes : ui.ShowMessage(
        "Uninstall successful.  Your computer needs to be rebooted for the files to be removed.  Do you want to "
        "restart now?",
        "Reboot Needed", TBoxIcon::Question, TBoxButtons::YesNo);
    if (answer != TBoxAnswer::Yes) return true;
    SetPrivilege("SeShutdownPrivilege", true);
    ui.RestartComputer();
    return false;
  }
  if (play.conduitHandled)
    ui.ShowMessage("Please restart HotSync to complete the removal of this product", "Corvane removal",
                   TBoxIcon::Information);
  else
    ui.ShowMessage("Uninstall Successful.", "Complete", TBoxIcon::None);
  return play.rebootNeeded;
}

}  // namespace installer
