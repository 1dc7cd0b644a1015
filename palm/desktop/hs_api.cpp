// hsAPI.dll: requests to the HotSync Manager. Status 2 with flags 0 (restart)
// is counted in the state, so that a test sees that the restart was asked
// for, and reaches the running HotSync Managers of this Palm Desktop: their
// KittyHawk windows are asked to read the conduit registrations again.
#include "palm/desktop/registry_key.h"
#include "palm/desktop/stand_in_call.h"
#include "palm/hotsync/win32/kitty_hawk.h"

using namespace palm_desktop;

extern "C" std::int32_t __stdcall HsSetAppStatus(std::int32_t status, std::int32_t flags) {
  StandInCall c("HsSetAppStatus");
  c.Number(status).Number(flags);
  return c.Run([&] {
    CurrentDesktop();
    if (status == 2 && flags == 0) {
      std::optional<RegistryKey> state = RegistryKey::Open(StateKey());
      if (!state) return kNoDesktop;
      state->SetNumber("RestartRequests", state->Number("RestartRequests").value_or(0) + 1);
      // None running is no failure: the next HotSync reads them anyway.
      palm::PostReadRegistrations(palm::KittyHawkTitle(StateKey()));
    }
    return kOk;
  });
}
