// hotsync: the HotSync Manager stand-in. Runs one HotSync of a simulated
// handheld through a conduit library or, on Windows, through the conduits
// registered with the Palm Desktop stand-in (see --help).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_plan.h"
#include "palm/handheld_image.h"
#include "palm/hotsync/conduit_run.h"
#include "palm/hotsync/hotsync_options.h"
#include "palm/hotsync/output_line.h"
#include "palm/sync_call_names.h"
#include "platform/console_text.h"
#include "platform/environment.h"

#ifdef _WIN32
#include "palm/desktop/desktop_state.h"
#include "palm/hotsync/hotsync_window.h"
#include "palm/hotsync/kitty_hawk.h"
#include "palm/hotsync/registered_sync.h"
#endif

namespace {

using namespace palm;

constexpr int kExitOk = 0;
constexpr int kExitConduitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotStarted = 3;

void Complain(const std::string& message) { PrintLine(stderr, "hotsync: " + message); }

int RunHotSync(const HotSyncOptions& options) {
  HandheldImage image(options.handheld);
  if (!image.Exists()) {
    Complain("the handheld folder \"" + options.handheld + "\" does not exist");
    return kExitNotStarted;
  }

  std::string faults;
  for (const std::string& rule : options.faults) faults += (faults.empty() ? "" : ",") + rule;
  try {
    platform::ParseFaultRules(faults, kSyncCallNames);
  } catch (const platform::EFaultRule& e) {
    Complain(e.what());
    return kExitUsage;
  }

  if (options.user) image.WriteUserName(platform::UserTextToAnsi(*options.user));
  const std::string user = image.ReadUserName();

  platform::SetEnvironment(kHandheldVariable, options.handheld);
  if (faults.empty())
    platform::UnsetEnvironment(kSyncFailVariable);
  else
    platform::SetEnvironment(kSyncFailVariable, faults);

#ifdef _WIN32
  if (options.conduit.empty()) return RunRegisteredSync(image, user);
#endif
  try {
    return RunConduit(options.conduit, image, user) == 0 ? kExitOk : kExitConduitFailed;
  } catch (const Exception& e) {
    Complain(e.what());
    return kExitNotStarted;
  }
}

#ifdef _WIN32
// The window at start, the HotSync, then with --stay the wait for WM_CLOSE.
int RunWithWindow(HotSyncOptions options) {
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

  const int result = options.handheld.empty() ? kExitOk : RunHotSync(options);
  if (options.stay && window) {
    PrintLine("HotSync Manager waiting: window \"" + title + "\" (close it to end)");
    window->WaitUntilClosed();
  }
  return result;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  palm::HotSyncOptions options;
  try {
    options = palm::ParseHotSyncOptions(arguments);
  } catch (const palm::EUsage& e) {
    std::fprintf(stderr, "hotsync: %s\n\n%s", e.what(), palm::kHotSyncUsage);
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(palm::kHotSyncUsage, stdout);
    return kExitOk;
  }
  try {
#ifdef _WIN32
    return RunWithWindow(options);
#else
    return RunHotSync(options);
#endif
  } catch (const std::exception& e) {
    Complain(e.what());
    return kExitNotStarted;
  }
}
