#pragma once
// A folder of this run's own for a fuzz target's scratch files, so that two
// runs side by side never meet: made at first use with mkdtemp (a fresh
// name only this user may enter), in memory (/dev/shm) where there is one,
// else below $TMPDIR or /tmp, and removed with all it holds when the run
// ends.
#include <string>

namespace fuzz_support {

// The folder, with a trailing '/'; `target` starts its name.
const std::string& ScratchFolder(const char* target);

// Removes it now: for a finding that ends the run with abort().
void RemoveScratchFolder();

}  // namespace fuzz_support
