// CondMgr.dll: the HotSync program path, conduit registrations and notifiers.
#include <windows.h>

#include "palm/desktop/process_lock.h"
#include "palm/desktop/registry_key.h"
#include "palm/desktop/stand_in_call.h"

using namespace palm_desktop;

namespace {

// Empty both when no conduit has this creator and when its key does not open; the callers report
// either case as kCreatorNotInstalled.
std::optional<RegistryKey> ConduitKey(CreatorId creator) {
  std::optional<Conduit> conduit = FindConduit(creator);
  if (!conduit) return std::nullopt;
  return RegistryKey::Open(conduit->key);
}

// Shared body of the setters that write one fixed text value; `call` is the exported name under
// which the call is noted. A null value is stored as empty text and does not delete the entry.
std::int32_t SetText(const char* call, CreatorId creator, const char* valueName, const char* value) {
  StandInCall c(call);
  c.Creator(creator).Text(value);
  return c.Run([&] {
    // The result is not used here, but the call comes before any registry access, as in the other
    // entry points.
    CurrentDesktop();
    std::optional<RegistryKey> key = ConduitKey(creator);
    if (!key) return kCreatorNotInstalled;
    key->SetText(valueName, value ? value : "");
    return kOk;
  });
}

std::string NotifiersKey() { return StateKey() + "\\Notifiers"; }

}  // namespace

extern "C" {

std::int32_t __stdcall CmGetHotSyncExecPath(char* path, std::int32_t* size) {
  StandInCall c("CmGetHotSyncExecPath");
  // The size is noted before GiveText runs and again afterwards, as the call receives it by
  // pointer; -1 stands for a null pointer.
  c.Number(size ? *size : -1);
  return c.Run([&] {
    const std::int32_t result = GiveText(CurrentDesktop().hotSyncProgram, path, size);
    // The path is read back only on success, whereas the size is noted whatever the result.
    if (result == kOk) c.OutputText(path);
    if (size) c.Output(std::to_string(*size));
    return result;
  });
}

std::int32_t __stdcall CmInstallCreator(CreatorId creator, std::int32_t type) {
  StandInCall c("CmInstallCreator");
  c.Creator(creator).Number(type);
  return c.Run([&] {
    CurrentDesktop();
    // A creator that is already registered gets the new type, keeps its other values and its
    // number, and the caller still receives kCreatorAlreadyInstalled.
    if (std::optional<RegistryKey> key = ConduitKey(creator)) {
      key->SetNumber("Type", static_cast<std::uint32_t>(type));
      return kCreatorAlreadyInstalled;
    }
    // Numbers are never given twice, not even after a removal: a record
    // that names a removed conduit's key must never meet another conduit
    // there. One process at a time numbers; a number is ours only when our
    // call made its key.
    const ProcessLock lock("VentaraPalmDesktopConduitList");
    const RegistryKey list = RegistryKey::Create(kConduitListKey);
    // NextApplication is only a starting point. If it is 3 and Application3 already exists,
    // `created` stays false, Application4 is made and 5 is stored for the next call. A missing
    // counter starts at 0.
    for (std::uint32_t n = list.Number("NextApplication").value_or(0);; ++n) {
      bool created = false;
      RegistryKey key = RegistryKey::Create(std::string(kConduitListKey) + "\\Application" + std::to_string(n), &created);
      if (!created) continue;
      list.SetNumber("NextApplication", n + 1);
      key.SetNumber("Creator", creator);
      key.SetText("CreatorID", CreatorText(creator));
      key.SetNumber("Type", static_cast<std::uint32_t>(type));
      // Starting priority, kept until CmSetCreatorPriority replaces it.
      key.SetNumber("Priority", 2);
      return kOk;
    }
  });
}

// The name goes into the value "conduit", not "Name"; the setters below use the last word of their
// own names.
std::int32_t __stdcall CmSetCreatorName(CreatorId creator, const char* value) {
  return SetText("CmSetCreatorName", creator, "conduit", value);
}
std::int32_t __stdcall CmSetCreatorFile(CreatorId creator, const char* value) {
  return SetText("CmSetCreatorFile", creator, "File", value);
}
std::int32_t __stdcall CmSetCreatorDirectory(CreatorId creator, const char* value) {
  return SetText("CmSetCreatorDirectory", creator, "Directory", value);
}
std::int32_t __stdcall CmSetCreatorRemote(CreatorId creator, const char* value) {
  return SetText("CmSetCreatorRemote", creator, "Remote", value);
}
std::int32_t __stdcall CmSetCreatorUser(CreatorId creator, const char* value) {
  return SetText("CmSetCreatorUser", creator, "User", value);
}
std::int32_t __stdcall CmSetCreatorInfo(CreatorId creator, const char* value) {
  return SetText("CmSetCreatorInfo", creator, "Info", value);
}
std::int32_t __stdcall CmSetCreatorTitle(CreatorId creator, const char* value) {
  return SetText("CmSetCreatorTitle", creator, "Title", value);
}

// Does not go through SetText because the priority is stored as a number. No range is checked
// beyond the 16 bits of the parameter.
std::int32_t __stdcall CmSetCreatorPriority(CreatorId creator, std::uint16_t priority) {
  StandInCall c("CmSetCreatorPriority");
  c.Creator(creator).Number(priority);
  return c.Run([&] {
    CurrentDesktop();
    std::optional<RegistryKey> key = ConduitKey(creator);
    if (!key) return kCreatorNotInstalled;
    key->SetNumber("Priority", priority);
    return kOk;
  });
}

std::int32_t __stdcall CmSetCreatorValueString(CreatorId creator, const char* name, const char* value) {
  StandInCall c("CmSetCreatorValueString");
  c.Creator(creator).Text(name).Text(value);
  return c.Run([&] {
    CurrentDesktop();
    // Tested before the creator is looked up, so a bad name gives kInternalFailure even for an
    // unknown creator. An empty name would address the registry key's default value.
    if (!name || !*name) return kInternalFailure;
    std::optional<RegistryKey> key = ConduitKey(creator);
    if (!key) return kCreatorNotInstalled;
    // The caller picks the name freely, so this can also replace a value that another setter
    // writes, such as "File".
    key->SetText(name, value ? value : "");
    return kOk;
  });
}

std::int32_t __stdcall CmRemoveConduitByCreatorID(CreatorId creator) {
  StandInCall c("CmRemoveConduitByCreatorID");
  c.Creator(creator);
  return c.Run([&] {
    CurrentDesktop();
    return RemoveConduit(creator) ? kOk : kCreatorNotInstalled;
  });
}

std::int32_t __stdcall NmRegister(const char* path) {
  StandInCall c("NmRegister");
  c.Text(path);
  return c.Run([&] {
    CurrentDesktop();
    if (!path || !*path) return kInternalFailure;
    // The path serves as both value name and data, so registering it again overwrites the same
    // entry instead of adding a second. The list's key is created on first use.
    RegistryKey::Create(NotifiersKey()).SetText(path, path);
    return kOk;
  });
}

std::int32_t __stdcall NmUnregister(const char* path) {
  StandInCall c("NmUnregister");
  c.Text(path);
  return c.Run([&] {
    CurrentDesktop();
    std::optional<RegistryKey> list = RegistryKey::Open(NotifiersKey());
    // A list that was never created and a path that is not in it give different codes. A null path
    // counts as not found, but only once the list exists.
    if (!list) return kNotifierListMissing;
    return path && list->DeleteValue(path) ? kOk : kNotifierNotFound;
  });
}

std::int32_t __stdcall NmFind(const char* path) {
  StandInCall c("NmFind");
  c.Text(path);
  return c.Run([&] {
    CurrentDesktop();
    std::optional<RegistryKey> list = RegistryKey::Open(NotifiersKey());
    if (!list) return kNotifierListMissing;
    // Only the presence of the value counts; its text is not compared with the path.
    return path && list->Text(path) ? kOk : kNotifierNotFound;
  });
}

}  // extern "C"
