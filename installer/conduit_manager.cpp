/*
 * Loads the Conduit Manager into the model and asks it where HotSync is. LoadConduitManager must
 * have succeeded before AskHotSyncFolder, which calls the bound function without testing it.
 */
#include "installer/conduit_manager.h"

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "platform/file.h"
#include "platform/exception.h"

namespace installer {

void LoadConduitManager(TPalmInstaller& in) {
  try {
    if (!in.condMgrLibrary) in.condMgrLibrary.emplace(in.condMgrPath);
  } catch (const ESystemError&) {
    throw EConduitRegistryError("Problem calling intial library");
  }
  in.palm.CmGetHotSyncExecPath =
      reinterpret_cast<palm_desktop::CmGetHotSyncExecPathCall>(in.condMgrLibrary->Export("CmGetHotSyncExecPath"));
  if (!in.palm.CmGetHotSyncExecPath) throw EConduitRegistryError("Problem calling intial library");
}

std::string AskHotSyncFolder(const TPalmInstaller& in) {
  char path[palm_desktop::kPathBufferSize + 1] = {};
  std::int32_t size = palm_desktop::kPathBufferSize;
  in.palm.CmGetHotSyncExecPath(path, &size);
  // The spare last byte ends the text even if the library filled the whole size it was given.
  path[palm_desktop::kPathBufferSize] = '\0';
  std::string folder(path);
  const std::size_t slash = folder.find_last_of("\\/");
  // "C:\Palm\HotSync.exe" becomes "C:\Palm\"; a name without a separator becomes empty.
  folder.erase(slash == std::string::npos ? 0 : slash + 1);
  if (folder.empty() || !platform::DirectoryExists(folder)) return {};
  return folder;
}

}  // namespace installer
