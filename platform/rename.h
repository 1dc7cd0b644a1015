#pragma once
// Moving a file over another in one step, so that a reader finds either the
// old file or the new one, never a cut or missing file.
#include <string>
#include <string_view>

namespace platform {

// Renames `from` to `to`, replacing `to` when it exists. Raises
// ESystemError naming `to`.
void RenameOver(const std::string& from, const std::string& to);

// Writes `bytes` to a sibling file (`path` + ".new") and renames it over
// `path`, so that a failure part way leaves either the old content or the
// new one, never a cut file, and no sibling behind. Raises ESystemError.
void ReplaceFileContent(const std::string& path, std::string_view bytes);

}  // namespace platform
