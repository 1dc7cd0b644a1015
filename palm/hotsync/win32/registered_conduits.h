#pragma once
// Which registered conduits a HotSync runs (Windows): those whose creator is
// the creator of a database on the handheld and that name a conduit library
// of their own, lower Priority first and, at equal priority, in the order
// they were registered (Application<N>, N counting up). A registration run
// through the COM or Java conduit engine is skipped: this HotSync Manager
// has neither engine.
#include <set>
#include <string>
#include <vector>

#include "palm/desktop/desktop_state.h"
#include "palm/handheld_image.h"

namespace palm {

struct ConduitToRun {
  std::string name;  // its Title, or the library's file name
  palm_desktop::CreatorId creator = 0;
  std::string path;  // a relative registered path taken in the HotSync folder
};

struct SkippedConduit {
  std::string name;
  palm_desktop::CreatorId creator = 0;
  std::string reason;
};

struct ConduitChoice {
  std::vector<ConduitToRun> run;
  std::vector<SkippedConduit> skipped;
};

ConduitChoice ChooseConduits(const std::vector<palm_desktop::Conduit>& registered,
                             const std::set<palm_desktop::CreatorId>& handheldCreators,
                             const std::string& hotSyncFolder);

// The creators of the databases on the handheld. A file that is no Palm
// database is reported on stderr and passed over.
std::set<palm_desktop::CreatorId> HandheldCreators(const HandheldImage& image);

}  // namespace palm
