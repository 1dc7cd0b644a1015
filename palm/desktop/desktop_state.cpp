#include "palm/desktop/desktop_state.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "palm/desktop/process_lock.h"
#include "palm/desktop/registry_key.h"
#include "platform/fault_plan.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/path.h"

namespace palm_desktop {

namespace {

constexpr const char* kLibraries[] = {"CondMgr.dll", "InstAide.dll", "UserData.dll", "hsAPI.dll"};
// hotsync.exe and the libraries a conduit it loads imports.
constexpr const char* kHotSyncFiles[] = {"hotsync.exe", "SYNC20.DLL", "HSLOG20.DLL"};

std::string UsersKey() { return StateKey() + "\\Users"; }

// Opens the state key for calls that need a desktop. HotSyncPath must be present too, so SetUp has
// to write it before anything that calls this.
RegistryKey OpenState() {
  std::optional<RegistryKey> key = RegistryKey::Open(StateKey());
  // The default key may be there only as the parent of other processes' keys.
  if (!key || !key->Text("HotSyncPath")) throw EDesktopState("no Palm Desktop stand-in is set up at HKEY_CURRENT_USER\\" + StateKey());
  return std::move(*key);
}

// The library of the variant that replaces the current one, and its file name.
struct VariantLibrary {
  Variant variant;
  const char* library;
};
// Current and NoUserData have no entry: the first uses the ordinary build throughout, and SetUp
// handles the second by leaving a library out.
constexpr VariantLibrary kVariantLibraries[] = {
    {Variant::NoNotifiers, "CondMgr.dll"},
    {Variant::NoSlots, "UserData.dll"},
    {Variant::NoUserFolder, "UserData.dll"},
    {Variant::NoAppStatus, "hsAPI.dll"},
};

// False as well when either file cannot be opened, so a target that does not exist yet counts as
// different and gets copied.
bool SameFileBytes(const std::string& a, const std::string& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  std::ostringstream x, y;
  x << first.rdbuf();
  y << second.rdbuf();
  return x.str() == y.str();
}

// The source is looked for first so that a forgotten build gets its own message. The FALSE lets
// CopyFileA replace a file that is already there.
void CopyInto(const std::string& from, const std::string& to) {
  if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES)
    throw EDesktopState("cannot find " + from + " (build the Windows preset first)");
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE))
    throw EDesktopState("cannot copy " + from + " to " + to + " (error " + std::to_string(GetLastError()) + ")");
}

// Tests set up stand-ins side by side: one process at a time compares and
// copies. A copy that differs but is loaded somewhere (an older build) is
// renamed out of the way first, which Windows allows for a loaded library.
void PlaceSystemCopy(const std::string& source, const std::string& target) {
  const ProcessLock lock("VentaraPalmDesktopSystemCopy");
  // Identical bytes mean no write at all, which is what lets a set-up succeed while another
  // process has the library loaded.
  if (SameFileBytes(source, target)) return;
  if (CopyFileA(source.c_str(), target.c_str(), FALSE)) return;
  // The process ID and tick count keep this name apart from copies that earlier runs renamed and
  // could not delete.
  const std::string aside = target + "." + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(GetTickCount()) + ".old";
  // Deleting the renamed copy fails while it is loaded; it then stays beside
  // (not scheduled for the restart: the pending list is other tests' business).
  if (MoveFileExA(target.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) DeleteFileA(aside.c_str());
  // The name is free once the rename worked. If it did not, this copy fails again and throws with
  // the Windows error.
  CopyInto(source, target);
}

// Rethrows as EDesktopState, so that callers of SetUp and AddUser get a folder failure as the same
// type as the other failures reported here.
void MakeFolders(const std::string& path) {
  try {
    platform::MakeDirectories(path);
  } catch (const Exception& e) {
    throw EDesktopState(e.what());
  }
}

constexpr std::size_t kMaxFolderName = 64;

// Makes a valid Windows folder name from a user name. "A/B: C." becomes "A_B_ C." and then "A_B_
// C", because Windows does not keep a trailing dot or space. Trimming comes after the cut to 64,
// since the cut itself can leave a space at the end. A name of dots alone ends up empty and gives
// "User". The unsigned cast keeps ANSI characters above 127 from looking like control characters.
std::string FolderNameFor(const std::string& name) {
  std::string folder = name;
  for (char& c : folder)
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 32)
      c = '_';
  // Long names would leave the queues' paths too long for the path buffers.
  if (folder.size() > kMaxFolderName) folder.resize(kMaxFolderName);
  while (!folder.empty() && (folder.back() == '.' || folder.back() == ' ')) folder.pop_back();
  return folder.empty() ? "User" : folder;
}

// Deletes depth first, because RemoveDirectoryA takes only empty folders. Failures are ignored: a
// file still in use stays, and so do the folders above it.
void RemoveFolderTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((platform::WithTrailingSeparator(folder) + "*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // In a do-while loop, continue goes on to the condition, so FindNextFileA still advances.
      // Without this test the recursion would enter the folder itself and its parent.
      if (name == "." || name == "..") continue;
      const std::string path = platform::WithTrailingSeparator(folder) + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolderTree(path);
      } else {
        // DeleteFileA refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &entry));
    // The search holds the folder open, so it must end before the folder is removed.
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

// Reads Users\0, Users\1 and so on up to the first number that is missing. The numbering must
// therefore have no gaps: users after a gap would not be seen. Missing values are read as empty or
// 0, and a missing Media as an ordinary card.
std::vector<User> ReadUsers() {
  std::vector<User> users;
  std::optional<RegistryKey> list = RegistryKey::Open(UsersKey());
  if (!list) return users;
  for (std::uint32_t index = 0;; ++index) {
    std::optional<RegistryKey> key = RegistryKey::Open(UsersKey() + "\\" + std::to_string(index));
    if (!key) break;
    User user;
    user.name = key->Text("Name").value_or("");
    user.id = key->Number("ID").value_or(0);
    user.folder = key->Text("Folder").value_or("");
    if (std::optional<RegistryKey> cards = RegistryKey::Open(UsersKey() + "\\" + std::to_string(index) + "\\Cards")) {
      for (const std::string& slotName : cards->SubkeyNames()) {
        std::optional<RegistryKey> card = RegistryKey::Open(UsersKey() + "\\" + std::to_string(index) + "\\Cards\\" + slotName);
        if (!card) continue;
        Card c;
        c.slot = static_cast<std::uint32_t>(std::stoul(slotName));
        c.displayName = card->Text("DisplayName").value_or("");
        c.media = card->Number("Media").value_or(kCardMedia);
        user.cards.push_back(c);
      }
      // Orders by number, so slot 10 comes after slot 2 whatever order the subkeys were listed in.
      std::sort(user.cards.begin(), user.cards.end(), [](const Card& a, const Card& b) { return a.slot < b.slot; });
    }
    users.push_back(std::move(user));
  }
  return users;
}

// Gives nothing for a subkey without a numeric Creator, which ListConduits then leaves out.
std::optional<Conduit> ReadConduit(const std::string& name) {
  const std::string path = std::string(kConduitListKey) + "\\" + name;
  std::optional<RegistryKey> key = RegistryKey::Open(path);
  if (!key) return std::nullopt;
  std::optional<std::uint32_t> creator = key->Number("Creator");
  if (!creator) return std::nullopt;
  Conduit conduit;
  conduit.key = path;
  conduit.creator = *creator;
  conduit.type = key->Number("Type").value_or(0);
  conduit.priority = key->Number("Priority").value_or(0);
  for (const std::string& value : key->ValueNames()) {
    // The same creator as text; it is already held in the creator field, so it is kept out of the
    // texts.
    if (value == "CreatorID") continue;
    if (std::optional<std::string> text = key->Text(value.c_str())) conduit.texts[value] = *text;
  }
  return conduit;
}

// Empties the state key. Other processes' keys may lie below the default
// one (their VENTARA_PALM_DESKTOP names a subkey of it): only our own
// subkeys and values go, and the key itself only when nothing else is left.
void ClearStateKey() {
  for (const char* subkey : {"Users", "Notifiers", "FaultUses"}) RegistryKey::DeleteTree(StateKey() + "\\" + subkey);
  std::optional<RegistryKey> state = RegistryKey::Open(StateKey());
  if (!state) return;
  for (const std::string& value : state->ValueNames()) state->DeleteValue(value.c_str());
  // Our own subkeys are gone by now, so any that remain belong to other processes and the key has
  // to stay.
  const bool empty = state->SubkeyNames().empty();
  // Lets go of the open key before it may be deleted.
  state.reset();
  if (empty) RegistryKey::DeleteTree(StateKey());
}

}  // namespace

const std::vector<std::string_view>& CallNames() {
  static const std::vector<std::string_view> names = {
      "CmGetHotSyncExecPath", "CmInstallCreator",     "CmSetCreatorName",     "CmSetCreatorPriority",
      "CmSetCreatorFile",     "CmSetCreatorDirectory", "CmSetCreatorRemote",  "CmSetCreatorValueString",
      "CmSetCreatorUser",     "CmSetCreatorInfo",      "CmSetCreatorTitle",   "CmRemoveConduitByCreatorID",
      "NmRegister",           "NmUnregister",          "NmFind",              "PltGetUserCount",
      "PltGetUser",           "PltInstallFile",        "PlmSlotInstallFile",  "UmGetUserID",
      "UmGetRootDirectory",   "UmGetUserDirectory",    "UmSlotGetSlotCount",  "UmSlotGetInfo",
      "UmSlotGetMediaType",   "UmSlotGetDisplayName",  "HsSetAppStatus"};
  return names;
}

// A variable that is set but empty counts as not set.
std::string StateKey() {
  std::optional<std::string> key = platform::GetEnvironment(kStateKeyVariable);
  return key && !key->empty() ? *key : std::string(kDefaultStateKey);
}

const std::vector<Variant>& AllVariants() {
  static const std::vector<Variant> all = {Variant::Current,     Variant::NoNotifiers, Variant::NoSlots,
                                           Variant::NoUserFolder, Variant::NoAppStatus, Variant::NoUserData};
  return all;
}

// These names are stored in the Variant value and also name the folders below palm-desktop-old
// that SetUp copies from, so changing one means renaming its build folder too.
std::string_view VariantName(Variant variant) {
  switch (variant) {
    case Variant::Current: return "current";
    case Variant::NoNotifiers: return "no-notifiers";
    case Variant::NoSlots: return "no-slots";
    case Variant::NoUserFolder: return "no-user-folder";
    case Variant::NoAppStatus: return "no-app-status";
    case Variant::NoUserData: return "no-userdata";
  }
  return "current";
}

// Searches AllVariants(), so a new variant must be listed there as well, or ReadDesktop would
// report it as Current.
std::optional<Variant> ParseVariant(std::string_view name) {
  for (Variant v : AllVariants())
    if (VariantName(v) == name) return v;
  return std::nullopt;
}

// The files come first and the registry after them: if a copy fails, the exception leaves the
// earlier registry state as it was. The users come last, because AddUser needs HotSyncPath and
// UserRoot to be in place.
void SetUp(const SetupOptions& options) {
  if (!platform::IsFullPath(options.hotSyncFolder))
    throw EDesktopState("the HotSync folder must be a full path: \"" + options.hotSyncFolder + "\"");
  const std::string folder = platform::WithoutTrailingSeparators(options.hotSyncFolder);
  const std::string build = platform::WithTrailingSeparator(options.buildFolder);
  MakeFolders(folder);

  for (const char* library : kLibraries) {
    const std::string target = folder + "\\" + library;
    if (options.variant == Variant::NoUserData && std::string_view(library) == "UserData.dll") {
      // An earlier set-up in the same folder may have left this library, and the variant is
      // defined by its absence.
      DeleteFileA(target.c_str());
      continue;
    }
    std::string source = build + library;
    for (const VariantLibrary& v : kVariantLibraries)
      if (v.variant == options.variant && std::string_view(v.library) == library)
        source = build + "palm-desktop-old\\" + std::string(VariantName(v.variant)) + "\\" + library;
    CopyInto(source, target);
  }
  for (const char* file : kHotSyncFiles) CopyInto(build + file, folder + "\\" + file);

  // Every process of the prefix shares this copy, and one of them may have
  // it loaded: only the current variant goes there, and only when it differs.
  char system[MAX_PATH];
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  // On success the length leaves out the terminating zero; a value of MAX_PATH or more is the size
  // that would have been needed, with nothing usable in the buffer.
  if (length == 0 || length >= MAX_PATH) throw EDesktopState("cannot find the Windows system folder");
  PlaceSystemCopy(build + "CondMgr.dll", std::string(system, length) + "\\CondMgr.dll");

  ClearStateKey();
  RegistryKey state = RegistryKey::Create(StateKey());
  state.SetText("HotSyncPath", folder + "\\hotsync.exe");
  state.SetText("UserRoot", folder);
  state.SetText("Variant", std::string(VariantName(options.variant)));
  state.SetText("FaultPlan", "");
  state.SetNumber("RestartRequests", 0);
  RegistryKey::Create(UsersKey());
  // A Palm Desktop has its conduit list from the start, with or without
  // conduits in it.
  RegistryKey::Create(kConduitListKey);
  // The folder may be reused from an earlier set-up, whose log lines would otherwise run into the
  // new ones.
  DeleteFileA((folder + "\\" + kCallLogName).c_str());
  for (const User& user : options.users) AddUser(user);
}

// All checks come before the first registry write, so a refused user leaves nothing behind. The
// returned user has its ID and folder filled in, which UserFolder and QueueFolder need.
User AddUser(User user) {
  RegistryKey state = OpenState();
  if (user.name.empty()) throw EDesktopState("a HotSync user needs a name");
  // The buffer also holds the terminating zero, so of its 259 bytes 258 are left for the name.
  if (user.name.size() + 1 > static_cast<std::size_t>(kNameBufferSize))
    throw EDesktopState("the user name \"" + user.name + "\" is longer than " +
                        std::to_string(kNameBufferSize - 1) + " characters");
  const std::vector<User> users = ReadUsers();
  std::uint32_t nextId = 1001;
  for (const User& u : users) {
    if (u.name == user.name) throw EDesktopState("there is a HotSync user \"" + user.name + "\" already");
    // One above the highest ID in use, and at least 1001: with users 1001 and 1005 the next gets
    // 1006.
    nextId = std::max(nextId, u.id + 1);
  }
  if (user.id == 0) user.id = nextId;
  if (user.folder.empty()) user.folder = FolderNameFor(user.name);
  // Each card's subkey is named by its slot, so a second card in the same slot would overwrite the
  // first.
  for (std::size_t i = 0; i < user.cards.size(); ++i)
    for (std::size_t j = i + 1; j < user.cards.size(); ++j)
      if (user.cards[i].slot == user.cards[j].slot)
        throw EDesktopState("user \"" + user.name + "\" has two cards in slot " + std::to_string(user.cards[i].slot));

  // The count is the next free index: with users 0 and 1 stored, the new one becomes Users\2,
  // which keeps the numbering gapless for ReadUsers.
  const std::string path = UsersKey() + "\\" + std::to_string(users.size());
  RegistryKey key = RegistryKey::Create(path);
  key.SetText("Name", user.name);
  key.SetNumber("ID", user.id);
  key.SetText("Folder", user.folder);
  RegistryKey::Create(path + "\\Cards");
  for (const Card& card : user.cards) {
    RegistryKey c = RegistryKey::Create(path + "\\Cards\\" + std::to_string(card.slot));
    c.SetText("DisplayName", card.displayName);
    c.SetNumber("Media", card.media);
  }
  MakeFolders(QueueFolder(user, std::nullopt));
  for (const Card& card : user.cards) MakeFolders(QueueFolder(user, card.slot));
  return user;
}

// Both paths are read before ClearStateKey deletes the values that hold them. A key without
// HotSyncPath is left alone, since it may be only the parent of other processes' keys.
void RemoveDesktop() {
  std::optional<RegistryKey> state = RegistryKey::Open(StateKey());
  if (!state || !state->Text("HotSyncPath")) return;
  const std::optional<std::string> root = state->Text("UserRoot");
  const std::optional<std::string> program = state->Text("HotSyncPath");
  state.reset();
  ClearStateKey();
  if (root && !root->empty()) RemoveFolderTree(*root);
  // SetUp makes this the same folder as the root, in which case nothing is left to delete and the
  // call has no effect.
  if (program && !program->empty()) RemoveFolderTree(platform::ParentFolder(*program));
}

bool DesktopExists() {
  std::optional<RegistryKey> key = RegistryKey::Open(StateKey());
  return key && key->Text("HotSyncPath");
}

// Only a missing desktop throws. Single missing values get defaults, and an unknown variant name
// reads as Current.
DesktopState ReadDesktop() {
  RegistryKey state = OpenState();
  DesktopState desk;
  desk.hotSyncProgram = state.Text("HotSyncPath").value_or("");
  desk.hotSyncFolder = platform::ParentFolder(desk.hotSyncProgram);
  desk.userRoot = state.Text("UserRoot").value_or("");
  desk.variant = ParseVariant(state.Text("Variant").value_or("")).value_or(Variant::Current);
  desk.restartRequests = state.Number("RestartRequests").value_or(0);
  desk.faultPlan = state.Text("FaultPlan").value_or("");
  desk.users = ReadUsers();
  if (std::optional<RegistryKey> notifiers = RegistryKey::Open(StateKey() + "\\Notifiers")) {
    // Set by the key's existence alone, so an empty notifier list can be told from one that was
    // never made.
    desk.hasNotifierList = true;
    for (const std::string& name : notifiers->ValueNames())
      desk.notifiers.push_back(notifiers->Text(name.c_str()).value_or(name));
  }
  return desk;
}

std::string UserFolder(const User& user) {
  return platform::WithTrailingSeparator(OpenState().Text("UserRoot").value_or("")) + user.folder;
}

// With folder "Test" and slot 1 this gives Test\Install\Slot1 below the user root, and
// Test\Install without a slot. It throws when no desktop is set up, because the root is read from
// the state.
std::string QueueFolder(const User& user, std::optional<std::uint32_t> slot) {
  std::string folder = UserFolder(user) + "\\Install";
  if (slot) folder += "\\Slot" + std::to_string(*slot);
  return folder;
}

std::vector<std::string> QueuedFiles(const User& user, std::optional<std::uint32_t> slot) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((QueueFolder(user, slot) + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // The card queues are folders inside the handheld memory queue, so without this test Slot1
    // would be listed as a queued file.
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(entry.cFileName);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

void SetFaultPlan(std::string_view rules) {
  try {
    platform::ParseFaultRules(rules, CallNames());
  } catch (const platform::EFaultRule& e) {
    throw EDesktopState(e.what());
  }
  RegistryKey state = OpenState();
  RegistryKey::DeleteTree(StateKey() + "\\FaultUses");
  state.SetText("FaultPlan", std::string(rules));
}

// A log that does not exist yet gives an empty list, while a missing desktop throws through
// ReadDesktop. The file is read as binary, so the carriage return of each line is taken off here.
std::vector<std::string> ReadCallLog() {
  std::vector<std::string> lines;
  std::ifstream log(platform::ParentFolder(ReadDesktop().hotSyncProgram) + "\\" + kCallLogName, std::ios::binary);
  std::string line;
  while (std::getline(log, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void ClearCallLog() { DeleteFileA((ReadDesktop().hotSyncFolder + "\\" + kCallLogName).c_str()); }

std::vector<Conduit> ListConduits() {
  std::vector<Conduit> conduits;
  std::optional<RegistryKey> list = RegistryKey::Open(kConduitListKey);
  if (!list) return conduits;
  for (const std::string& name : list->SubkeyNames()) {
    // True only for names that begin with "Application", because rfind with position 0 can match
    // nowhere else.
    if (name.rfind("Application", 0) != 0) continue;
    if (std::optional<Conduit> conduit = ReadConduit(name)) conduits.push_back(std::move(*conduit));
  }
  return conduits;
}

std::optional<Conduit> FindConduit(CreatorId creator) {
  for (Conduit& conduit : ListConduits())
    if (conduit.creator == creator) return std::move(conduit);
  return std::nullopt;
}

// False when the creator has no registration or the deletion fails. Only the conduit's own subkey
// goes; the shared list stays.
bool RemoveConduit(CreatorId creator) {
  std::optional<Conduit> conduit = FindConduit(creator);
  return conduit && RegistryKey::DeleteTree(conduit->key);
}

// Takes the highest byte first: for 0x73646967 the shifts 24, 16, 8 and 0 give 's', 'd', 'i', 'g'.
// CreatorFromText is the inverse.
std::string CreatorText(CreatorId creator) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((creator >> (24 - 8 * i)) & 0xFF);
  return text;
}

CreatorId CreatorFromText(std::string_view text) {
  if (text.size() != 4) throw EDesktopState("a creator ID or media code has four characters: \"" + std::string(text) + "\"");
  CreatorId id = 0;
  // Each step moves the earlier characters up one byte: 's' gives 0x73, then 'd' gives 0x7364.
  // Without the cast, a character above 127 could be negative and its sign bits would overwrite
  // those already placed.
  for (char c : text) id = (id << 8) | static_cast<unsigned char>(c);
  return id;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  // The null module stands for the program that started the process, even when this code runs
  // inside a library.
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return platform::ParentFolder(std::string(path, length));
}

}  // namespace palm_desktop
