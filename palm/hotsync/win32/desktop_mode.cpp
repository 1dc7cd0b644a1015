#include "palm/hotsync/desktop_mode.h"

#include <memory>

#include "palm/desktop/desktop_state.h"
#include "palm/hotsync/exit_status.h"
#include "palm/hotsync/win32/hotsync_window.h"
#include "palm/hotsync/win32/kitty_hawk.h"

namespace palm {

bool HasDesktopMode() { return true; }

// The window at start, the HotSync, then with --stay the wait for WM_CLOSE.
int RunProgram(const HotSyncOptions& given, const std::function<int(const HotSyncOptions&)>& hotSync) {
  HotSyncOptions options = given;
  const std::string title = KittyHawkTitle(palm_desktop::StateKey());
  if (options.restart) {
    if (PostReadRegistrations(title) > 0) {
      PrintLine("Asked the running HotSync Manager to read the conduit registrations again");
      return kExitOk;
    }
    options.stay = true;
  }

  std::unique_ptr<HotSyncWindow> window;
  try {
    window = std::make_unique<HotSyncWindow>(title, [] {
      try {
        const std::size_t count = palm_desktop::ListConduits().size();
        PrintLine("Read the conduit registrations again: " + std::to_string(count) + " registered");
      } catch (const std::exception& e) {
        Complain(std::string("cannot read the conduit registrations: ") + e.what());
      }
    });
  } catch (const Exception& e) {
    if (options.stay) {
      Complain(e.what());
      return kExitNotStarted;
    }
    Complain(std::string(e.what()) + "; the HotSync goes on without it");
  }

  const int result = options.handheld.empty() ? kExitOk : hotSync(options);
  if (options.stay && window) {
    PrintLine("HotSync Manager waiting: window \"" + title + "\" (close it to end)");
    window->WaitUntilClosed();
  }
  return result;
}

}  // namespace palm
