#pragma once
// Our own declarations of the Palm Desktop library calls that the installer
// binds by name at run time (CondMgr.dll, InstAide.dll, UserData.dll,
// hsAPI.dll), shared by the stand-in libraries that export them and the
// installer that calls them. Strings are 8-bit, in the ANSI code page.
// Every call returns 0 for success unless its comment says otherwise; a
// buffer's size is passed by address and, where a call says so, left as
// the size that the answer needs (terminating zero included).
#include <cstdint>

#ifdef _WIN32
#define PALM_DESKTOP_CALL __stdcall
#else
#define PALM_DESKTOP_CALL
#endif

namespace palm_desktop {

// A creator ID: four characters, the first in the highest byte.
using CreatorId = std::uint32_t;

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kCreatorAlreadyInstalled = -1005;  // CmInstallCreator
constexpr std::int32_t kNotifierListMissing = -1013;      // NmFind, NmUnregister
constexpr std::int32_t kNotifierNotFound = -1021;         // NmFind, NmUnregister
constexpr std::int32_t kBufferTooSmall = -1009;           // the size is left as needed
constexpr std::int32_t kNoSuchUser = -1010;
constexpr std::int32_t kNoSuchSlot = -1011;
constexpr std::int32_t kFileNotCopied = -1012;

// The media code of a slot that is not offered for installation ('pnps').
constexpr std::uint32_t kHiddenSlotMedia = 0x706E7073;

// InstAide.dll's string resource naming the key below HKEY_CURRENT_USER
// whose "Application..." subkeys describe the registered conduits.
constexpr unsigned kConduitListKeyResource = 30060;

// The installer's buffers: 260 bytes for paths, 259 for names.
constexpr std::int32_t kPathBufferSize = 260;
constexpr std::int32_t kNameBufferSize = 259;

// --- CondMgr.dll ---
using CmGetHotSyncExecPathCall = std::int32_t(PALM_DESKTOP_CALL*)(char* path, std::int32_t* size);
// `type` 1: an application conduit. kCreatorAlreadyInstalled when the
// creator has a registration already (which then stays and is updated).
using CmInstallCreatorCall = std::int32_t(PALM_DESKTOP_CALL*)(CreatorId creator, std::int32_t type);
// CmSetCreatorName (the conduit library), File, Directory, Remote, User,
// Info and Title: one text value of the creator's registration.
using CmSetCreatorTextCall = std::int32_t(PALM_DESKTOP_CALL*)(CreatorId creator, const char* value);
using CmSetCreatorPriorityCall = std::int32_t(PALM_DESKTOP_CALL*)(CreatorId creator, std::uint16_t priority);
using CmSetCreatorValueStringCall = std::int32_t(PALM_DESKTOP_CALL*)(CreatorId creator, const char* name,
                                                                     const char* value);
using CmRemoveConduitByCreatorIDCall = std::int32_t(PALM_DESKTOP_CALL*)(CreatorId creator);
// NmRegister, NmUnregister, NmFind: a notifier library by its full path.
// NmFind gives 0 when it is registered, kNotifierNotFound or
// kNotifierListMissing when not.
using NmPathCall = std::int32_t(PALM_DESKTOP_CALL*)(const char* path);

// --- InstAide.dll ---
// The number of HotSync users (not a result code).
using PltGetUserCountCall = std::int32_t(PALM_DESKTOP_CALL*)();
// The name of the user at `index`. With a buffer too small for it, nothing
// is copied, kBufferTooSmall is returned and `size` is left as needed.
using PltGetUserCall = std::int32_t(PALM_DESKTOP_CALL*)(std::int32_t index, char* name, std::int32_t* size);
// Queues a copy of `path` for the user's handheld memory.
using PltInstallFileCall = std::int32_t(PALM_DESKTOP_CALL*)(const char* userName, const char* path);
// Queues a copy of `path` for the card in `slot` of the user's handheld.
using PlmSlotInstallFileCall = std::int32_t(PALM_DESKTOP_CALL*)(std::uint32_t userId, std::uint32_t slot,
                                                                 const char* path);

// --- UserData.dll ---
using UmGetUserIDCall = std::int32_t(PALM_DESKTOP_CALL*)(std::int32_t index, std::uint32_t* userId);
// The folder below which the users' folders lie.
using UmGetRootDirectoryCall = std::int32_t(PALM_DESKTOP_CALL*)(char* path, std::int16_t* size);
// The user's folder name below the root.
using UmGetUserDirectoryCall = std::int32_t(PALM_DESKTOP_CALL*)(std::uint32_t userId, char* path,
                                                                std::int16_t* size);
using UmSlotGetSlotCountCall = std::int32_t(PALM_DESKTOP_CALL*)(std::uint32_t userId, std::uint16_t* count);
// Fills at most `*count` slot numbers and leaves `*count` as the number filled.
using UmSlotGetInfoCall = std::int32_t(PALM_DESKTOP_CALL*)(std::uint32_t userId, std::uint32_t* slots,
                                                           std::uint16_t* count);
using UmSlotGetMediaTypeCall = std::int32_t(PALM_DESKTOP_CALL*)(std::uint32_t userId, std::uint32_t slot,
                                                                std::uint32_t* mediaType);
// The card's display name; the buffer rule of PltGetUser.
using UmSlotGetDisplayNameCall = std::int32_t(PALM_DESKTOP_CALL*)(std::uint32_t userId, std::uint32_t slot,
                                                                  char* name, std::int32_t* size);

// --- hsAPI.dll ---
// Status 2 with flags 0 asks the HotSync Manager to restart.
using HsSetAppStatusCall = std::int32_t(PALM_DESKTOP_CALL*)(std::int32_t status, std::int32_t flags);

}  // namespace palm_desktop
