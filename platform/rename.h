#pragma once
// Moving a file over another in one step, so that a reader finds either the
// old file or the new one, never a cut or missing file.
#include <string>

namespace platform {

// Renames `from` to `to`, replacing `to` when it exists. Raises
// ESystemError naming `to`.
void RenameOver(const std::string& from, const std::string& to);

}  // namespace platform
