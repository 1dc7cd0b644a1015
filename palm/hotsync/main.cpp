// hotsync: the HotSync Manager stand-in. Runs one HotSync of a simulated
// handheld through a conduit library or, on Windows, through the conduits
// registered with the Palm Desktop stand-in (see --help; desktop_mode.h).
#include <cstdio>
#include <string>
#include <vector>

#include "palm/handheld_image.h"
#include "palm/hotsync/conduit_run.h"
#include "palm/hotsync/desktop_mode.h"
#include "palm/hotsync/exit_status.h"
#include "palm/hotsync/hotsync_options.h"
#include "palm/sync_call_names.h"
#include "platform/console_text.h"
#include "platform/environment.h"
#include "platform/fault_plan.h"

namespace {

using namespace palm;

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

  if (options.conduit.empty()) return RunRegisteredSync(image, user);
  try {
    return RunConduit(options.conduit, image, user) == 0 ? kExitOk : kExitConduitFailed;
  } catch (const Exception& e) {
    Complain(e.what());
    return kExitNotStarted;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  palm::HotSyncOptions options;
  try {
    options = palm::ParseHotSyncOptions(arguments, palm::HasDesktopMode());
  } catch (const palm::EUsage& e) {
    std::fprintf(stderr, "hotsync: %s\n\n%s", e.what(), palm::kHotSyncUsage);
    return palm::kExitUsage;
  }
  if (options.help) {
    std::fputs(palm::kHotSyncUsage, stdout);
    return palm::kExitOk;
  }
  try {
    return palm::RunProgram(options, RunHotSync);
  } catch (const std::exception& e) {
    palm::Complain(e.what());
    return palm::kExitNotStarted;
  }
}
