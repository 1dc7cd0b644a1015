#pragma once
// A listing of the Wine prefix for the demo's before/after comparison:
// every folder and file below a root and every key and value below some
// registry keys, one line each, sorted (see prefix_listing.h).
#include <string>
#include <vector>

namespace demo_session {

// Keys are written "HKLM\path" or "HKCU\path". The Windows folder's and the
// users' temporary folders are left out: Wine and every program change
// them. 0, or 1 with the reason on stderr.
int WriteSnapshot(const std::wstring& file, const std::wstring& root, const std::vector<std::wstring>& keys);

}  // namespace demo_session
