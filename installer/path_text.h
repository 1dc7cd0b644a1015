#pragma once
// Checks and normal forms of the names the settings document gives.
#include <string>
#include <string_view>

namespace installer {

// True when the text holds a character Windows refuses in a file or folder
// name: / : * ? < > | or a double quote. Backslashes are allowed, since the
// text may be a path below a chosen folder.
bool HasInvalidPathChars(std::string_view text);

// The same for a full folder path, whose drive ("C:") is the one place a
// colon belongs.
bool HasInvalidFolderPathChars(std::string_view path);

// A registry key path with one backslash in front and one at the end
// ("Software\X" -> "\Software\X\"); empty stays empty.
std::string NormalizeKeyPath(std::string_view path);

}  // namespace installer
