#include "installer/steps/win32/hotsync_restart.h"

#include <windows.h>

#include "installer/corvane_types.h"
#include "installer/path_macros.h"
#include "installer/system/win32/program_start.h"
#include "palm/desktop/desktop_calls.h"

namespace installer {

namespace {

// What a running HotSync Manager's window takes as "restart".
constexpr UINT kRestartMessage = 0xBEC5;

// Asks through hsAPI.dll of the HotSync folder; true only when the call
// was there and was made. The library stays loaded with the installer.
bool RestartThroughLibrary(TPalmInstaller& in, const std::string& folder) {
  try {
    in.hsApiLibrary.emplace(folder + "hsAPI.dll");
  } catch (const ESystemError&) {
    return false;  // an older Palm Desktop: the old way below
  }
  in.WriteLog("restarting hotsync");
  const auto setAppStatus =
      reinterpret_cast<palm_desktop::HsSetAppStatusCall>(in.hsApiLibrary->Export("HsSetAppStatus"));
  if (!setAppStatus) return false;
  setAppStatus(2, 0);
  return true;
}

}  // namespace

void RestartHotSync(TPalmInstaller& in) {
  // Without a HotSync folder there is neither library nor program to
  // start; a bare name would find whatever Windows finds first.
  const std::string folder = in.hotSyncDirectory.empty() ? std::string() : WithOneTrailingBackslash(in.hotSyncDirectory);
  if (folder.empty() || !RestartThroughLibrary(in, folder)) {
    in.WriteLog("Using old hotsync restart method");
    if (HWND manager = FindWindowA("KittyHawk", nullptr)) PostMessageA(manager, kRestartMessage, 1, 0);
    if (!folder.empty()) ExecuteProgram("", folder + "hotsync.exe", "", false, SW_SHOWDEFAULT, "");
  }
  in.WriteLog("HotSync Restarted");
}

}  // namespace installer
