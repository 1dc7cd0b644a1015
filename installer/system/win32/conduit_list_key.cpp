#include "installer/system/win32/conduit_list_key.h"

#include <windows.h>

#include "installer/conduit_registry_error.h"
#include "installer/path_macros.h"
#include "palm/desktop/desktop_calls.h"
#include "platform/file.h"

namespace installer {

std::string ConduitListKeyPath(const std::string& hotSyncDirectory) {
  const std::string library = WithOneTrailingBackslash(hotSyncDirectory) + "InstAide.dll";
  // Only its resources are wanted: nothing of the library runs.
  HMODULE module = LoadLibraryExA(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module)
    throw EConduitRegistryError("Problem Finding Registry Key: cannot open " + library + ": " +
                                platform::SystemErrorText(static_cast<int>(GetLastError())));
  char path[256] = {};
  const int length = LoadStringA(module, palm_desktop::kConduitListKeyResource, path, sizeof path);
  FreeLibrary(module);
  if (length <= 0)
    throw EConduitRegistryError("Problem Finding Registry Key: " + library +
                                " does not name the Conduit Manager's registry key");
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace installer
