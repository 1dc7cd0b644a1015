// InstAide.dll: the HotSync users and the install queues (see desktop_state.h).
#include <windows.h>

#include "palm/desktop/stand_in_call.h"
#include "platform/directory.h"

using namespace palm_desktop;

namespace {

// Takes the file's own name from what follows the last backslash, slash or colon, so both
// "C:\apps\Memo.prc" and "C:Memo.prc" are queued as "Memo.prc". A null or empty path gives
// kFileNotCopied.
std::int32_t CopyToQueue(const std::string& folder, const char* path) {
  if (!path || !*path) return kFileNotCopied;
  const std::string source = path;
  const std::size_t cut = source.find_last_of("\\/:");
  const std::string name = cut == std::string::npos ? source : source.substr(cut + 1);
  // A path that ends in a separator, such as "C:\apps\", leaves no name to copy to.
  if (name.empty()) return kFileNotCopied;
  platform::MakeDirectories(folder);
  // FALSE lets the copy replace a file of the same name that is already queued.
  return CopyFileA(source.c_str(), (folder + "\\" + name).c_str(), FALSE) ? kOk : kFileNotCopied;
}

}  // namespace

extern "C" {

std::int32_t __stdcall PltGetUserCount() {
  StandInCall c("PltGetUserCount");
  return c.Run([&] { return static_cast<std::int32_t>(CurrentDesktop().users.size()); });
}

std::int32_t __stdcall PltGetUser(std::int32_t index, char* name, std::int32_t* size) {
  StandInCall c("PltGetUser");
  // The log shows -1 for a null size pointer.
  c.Number(index).Number(size ? *size : -1);
  return c.Run([&] {
    std::optional<User> user = UserAt(index);
    if (!user) return kNoSuchUser;
    const std::int32_t result = GiveText(user->name, name, size);
    if (result == kOk) c.OutputText(user->name);
    // Logged for a short buffer too, as GiveText has then stored the size needed.
    if (size) c.Output(std::to_string(*size));
    return result;
  });
}

std::int32_t __stdcall PltInstallFile(const char* userName, const char* path) {
  StandInCall c("PltInstallFile");
  c.Text(userName).Text(path);
  return c.Run([&] {
    // The first user with exactly this name gets the file. A null name matches nobody and ends in
    // kNoSuchUser.
    for (const User& user : CurrentDesktop().users)
      if (userName && user.name == userName) return CopyToQueue(QueueFolder(user, std::nullopt), path);
    return kNoSuchUser;
  });
}

std::int32_t __stdcall PlmSlotInstallFile(std::uint32_t userId, std::uint32_t slot, const char* path) {
  StandInCall c("PlmSlotInstallFile");
  c.Number(userId).Number(slot).Text(path);
  return c.Run([&] {
    std::optional<User> user = UserWithId(userId);
    if (!user) return kNoSuchUser;
    // The slot must hold one of the user's cards before a queue folder is worked out for it.
    if (!CardOf(*user, slot)) return kNoSuchSlot;
    return CopyToQueue(QueueFolder(*user, slot), path);
  });
}

}  // extern "C"
