#pragma once
// The state of a Palm Desktop stand-in: made, changed and read by the
// stand-in libraries themselves (CondMgr.dll, InstAide.dll, UserData.dll,
// hsAPI.dll), by palmdesk and by the installer's tests. Windows only.
//
// Where it lives. The state key S is HKEY_CURRENT_USER\<key>, where <key> is
// the environment variable VENTARA_PALM_DESKTOP when set (one per test
// process, e.g. "Software\Ventara\Palm Desktop\test-1234") and
// "Software\Ventara\Palm Desktop" otherwise. The libraries, palmdesk and
// this library all read that variable, so a process and the libraries it
// loads share one Palm Desktop of their own.
//
//   S                      HotSyncPath  REG_SZ  full path of hotsync.exe
//                          UserRoot     REG_SZ  folder below which the users' folders lie
//                          Variant      REG_SZ  VariantName() of the libraries set up
//                          FaultPlan    REG_SZ  rules CALL:K:CODE,... (platform/fault_plan.h)
//                          RestartRequests REG_DWORD  HsSetAppStatus(2, 0) calls so far
//   S\Users\<index>        Name REG_SZ, ID REG_DWORD, Folder REG_SZ (name below UserRoot);
//                          <index> is decimal from 0, the order PltGetUser lists
//   S\Users\<index>\Cards\<slot>  DisplayName REG_SZ, Media REG_DWORD (four characters,
//                          the first in the highest byte; 'pnps' hides the slot)
//   S\Notifiers            one REG_SZ value per registered notifier, named by its path
//                          (the key exists once a notifier list was made)
//   S\FaultUses            one REG_DWORD per call: its uses since the fault plan was set.
//                          Kept here, not in the library, so that the counts go on across
//                          loads of the libraries; SetFaultPlan resets them.
//
// Folders. The HotSync folder holds the four libraries, hotsync.exe (with
// the SYNC20.DLL and HSLOG20.DLL it loads) and the call log "calls.log".
// UserRoot is the HotSync folder. Each user has the folder
// UserRoot\<Folder>; its install queue for handheld memory is
// UserRoot\<Folder>\Install and that for the card in slot N is
// UserRoot\<Folder>\Install\Slot<N>. PltInstallFile and PlmSlotInstallFile
// copy the file there under its own name. CondMgr.dll is also copied into
// the Windows system folder, so that a load by bare name finds it; that
// copy is skipped when the file there is identical already (another
// process may have it loaded; one process at a time compares and copies,
// and a differing copy still loaded somewhere is renamed out of the way
// first), and it is always the current variant,
// since every process shares it; the HotSync folder's copy is the one that
// says which variant a process meets.
//
// Conduits. Registrations are subkeys "Application<N>" (N from 0, never
// given twice: the list's NextApplication REG_DWORD counts on) of the
// fixed key VENTARA_CONDUIT_LIST_KEY below HKEY_CURRENT_USER (the key that
// InstAide.dll's string resource 30060 names; SetUp makes it, and it stays
// even when empty, as a Palm Desktop's does), holding
//   Creator REG_DWORD, CreatorID REG_SZ (its four characters), Type REG_DWORD,
//   Priority REG_DWORD, and the texts conduit (CmSetCreatorName), File,
//   Directory, Remote, User, Info, Title and every CmSetCreatorValueString
//   name (COMClient, ClassName, ClassPath13 ...), each as REG_SZ.
// That key is shared by every stand-in of the user: tests that register
// conduits use creator IDs of their own and remove them (RemoveConduit).
//
// The call log. Every call of a stand-in library appends one line
//   Name(arguments) = result[ -> outputs]
// with strings in double quotes, creator IDs and media codes as their four
// characters in single quotes, numbers in decimal, and for buffers the size
// passed; outputs are what the call gave back (texts, sizes, IDs). A call
// made to fail by the fault plan ends its line with " (fault)".
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palm/desktop/conduit_list_key.h"
#include "palm/desktop/desktop_calls.h"
#include "platform/exception.h"

namespace palm_desktop {

class EDesktopState : public Exception {
public:
  using Exception::Exception;
};

inline constexpr char kStateKeyVariable[] = "VENTARA_PALM_DESKTOP";
inline constexpr char kDefaultStateKey[] = "Software\\Ventara\\Palm Desktop";
inline constexpr char kConduitListKey[] = VENTARA_CONDUIT_LIST_KEY;
inline constexpr char kCallLogName[] = "calls.log";

// Results of our own, beside those the installer knows.
constexpr std::int32_t kCreatorNotInstalled = -1006;  // CmSetCreator..., CmRemoveConduitByCreatorID
constexpr std::int32_t kNoDesktop = -1014;            // no state set up
constexpr std::int32_t kInternalFailure = -1099;      // the stand-in itself failed (see the call log)

// Media code of an ordinary card ('sdig').
constexpr std::uint32_t kCardMedia = 0x73646967;

// Every call the libraries export (the names a fault plan may use).
const std::vector<std::string_view>& CallNames();

// The state key below HKEY_CURRENT_USER for this process.
std::string StateKey();

// Which libraries a Palm Desktop has: today's, or an older one lacking
// something. NoUserData leaves UserData.dll out of the HotSync folder.
enum class Variant { Current, NoNotifiers, NoSlots, NoUserFolder, NoAppStatus, NoUserData };
std::string_view VariantName(Variant variant);
std::optional<Variant> ParseVariant(std::string_view name);
const std::vector<Variant>& AllVariants();

struct Card {
  std::uint32_t slot = 0;
  std::string displayName;
  std::uint32_t media = kCardMedia;
  friend bool operator==(const Card&, const Card&) = default;
};

struct User {
  std::string name;
  std::uint32_t id = 0;  // 0: SetUp gives one
  std::string folder;    // empty: SetUp makes one from the name
  std::vector<Card> cards;
  friend bool operator==(const User&, const User&) = default;
};

struct SetupOptions {
  std::string hotSyncFolder;  // made when missing
  std::string buildFolder;    // where the built libraries and hotsync.exe lie
  Variant variant = Variant::Current;
  std::vector<User> users;
};

// Makes the state and the folders, replacing any earlier state of this key
// (its folders stay). Throws EDesktopState naming what failed.
void SetUp(const SetupOptions& options);
// Removes the state (other processes' keys below it stay) and the HotSync
// folder with everything below it.
// Conduit registrations and the system folder's CondMgr.dll stay: they are
// shared. No error when nothing is set up.
void RemoveDesktop();
bool DesktopExists();

struct DesktopState {
  std::string hotSyncProgram;
  std::string hotSyncFolder;
  std::string userRoot;
  Variant variant = Variant::Current;
  std::vector<User> users;
  std::vector<std::string> notifiers;
  bool hasNotifierList = false;
  std::uint32_t restartRequests = 0;
  std::string faultPlan;
};
// Throws EDesktopState when nothing is set up.
DesktopState ReadDesktop();

// Adds a user at the end of the list (ID and folder as SetUp gives them) and
// makes its folders; the user as stored.
User AddUser(User user);

std::string UserFolder(const User& user);
// The queue folder for handheld memory (no slot) or the card in `slot`.
std::string QueueFolder(const User& user, std::optional<std::uint32_t> slot);
// The names of the files queued there, sorted.
std::vector<std::string> QueuedFiles(const User& user, std::optional<std::uint32_t> slot);

// Validates the rules (EDesktopState with the reason) and resets the use counts.
void SetFaultPlan(std::string_view rules);
std::vector<std::string> ReadCallLog();
void ClearCallLog();

struct Conduit {
  std::string key;  // below HKEY_CURRENT_USER
  CreatorId creator = 0;
  std::uint32_t type = 0;
  std::uint32_t priority = 0;
  std::map<std::string, std::string> texts;  // conduit, File, ..., COMClient ...
};
std::vector<Conduit> ListConduits();
std::optional<Conduit> FindConduit(CreatorId creator);
// True when a registration was removed.
bool RemoveConduit(CreatorId creator);

std::string CreatorText(CreatorId creator);
// Four characters to a creator ID; throws EDesktopState for another length.
CreatorId CreatorFromText(std::string_view text);

// The folder of the running program (where palmdesk and the tests find the
// built libraries).
std::string ProgramFolder();

}  // namespace palm_desktop
