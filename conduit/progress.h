#pragma once
// The texts a sync run shows in the HotSync progress window. Each is
// followed at once by SyncYieldCycles(1), so that HotSync keeps its own
// window going.
#include <string>

#include "palm/conduit_entry.h"

namespace conduit {

class Progress {
public:
  explicit Progress(ConduitProgressCallback callback) : callback_(callback) {}
  void Show(const std::string& text) const;

private:
  ConduitProgressCallback callback_;  // may be null: nothing is shown then
};

}  // namespace conduit
