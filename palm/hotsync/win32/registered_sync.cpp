#include "palm/hotsync/desktop_mode.h"

#include "palm/desktop/desktop_state.h"
#include "palm/hotsync/conduit_run.h"
#include "palm/hotsync/exit_status.h"
#include "palm/hotsync/output_line.h"
#include "palm/hotsync/win32/queue_install.h"
#include "palm/hotsync/win32/registered_conduits.h"

namespace palm {

namespace {

std::string UserList(const std::vector<palm_desktop::User>& users) {
  if (users.empty()) return "it has no HotSync users";
  std::string list = "its HotSync users are";
  for (std::size_t i = 0; i < users.size(); ++i) list += (i ? ", \"" : " \"") + users[i].name + "\"";
  return list;
}

}  // namespace

int RunRegisteredSync(const HandheldImage& image, const std::string& ansiUser) {
  palm_desktop::DesktopState desktop;
  try {
    desktop = palm_desktop::ReadDesktop();
  } catch (const palm_desktop::EDesktopState& e) {
    PrintLine(stderr, std::string("hotsync: ") + e.what());
    return kExitNotStarted;
  }
  const palm_desktop::User* user = nullptr;
  for (const palm_desktop::User& candidate : desktop.users)
    if (candidate.name == ansiUser) user = &candidate;
  if (!user) {
    PrintLine(stderr, (ansiUser.empty() ? std::string("hotsync: the handheld has no HotSync user name (give it one with --user)")
                                        : "hotsync: the handheld's user \"" + ansiUser +
                                              "\" is not a HotSync user of this Palm Desktop") +
                          "; " + UserList(desktop.users));
    return kExitNotStarted;
  }

  bool ok = InstallQueuedFiles(*user, image);

  const ConduitChoice choice =
      ChooseConduits(palm_desktop::ListConduits(), HandheldCreators(image), desktop.hotSyncFolder);
  for (const SkippedConduit& skipped : choice.skipped)
    PrintLine("Skipped: " + skipped.name + " '" + palm_desktop::CreatorText(skipped.creator) + "' " + skipped.reason);
  if (choice.run.empty()) PrintLine("No registered conduit for the databases on the handheld");
  for (const ConduitToRun& conduit : choice.run) {
    PrintLine("Conduit: " + conduit.name + " '" + palm_desktop::CreatorText(conduit.creator) + "' " + conduit.path);
    try {
      if (RunConduit(conduit.path, image, ansiUser) != 0) ok = false;
    } catch (const Exception& e) {
      PrintLine(stderr, std::string("hotsync: ") + e.what());
      ok = false;
    }
  }
  return ok ? kExitOk : kExitConduitFailed;
}

}  // namespace palm
