/*
 * Passes a run's progress texts to the callback, then yields to HotSync.
 */
#include "conduit/progress.h"

#include "palm/sync_manager.h"

namespace conduit {

void Progress::Show(const std::string& text) const {
  if (callback_) callback_(text.c_str());
  SyncYieldCycles(1);
}

}  // namespace conduit
