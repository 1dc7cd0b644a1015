#pragma once
// Finding the Conduit Manager's own registry key for an installed conduit,
// so that the uninstall record can name it and registry scripts can write
// below it.
#include <cstdint>
#include <string>

namespace installer {

// Which value of a conduit's key names it.
enum ConduitKeyKind : int {
  kConduitAnyName = 0,    // "conduit", then "COMClient", then "ClassName"
  kConduitClassName = 1,  // a Java conduit's class
  kConduitComClient = 2,  // a COM conduit's client
};

// Looks below NormalizeKeyPath(keyPath) of HKEY_CURRENT_USER at the
// subkeys whose names begin with "application" (any letter case) in the
// order the registry lists them, and returns the first, as the normalised
// key path followed by the subkey's name, whose value for `kind` names the
// same file as `fileName`: both reduced to their file-name part in lower
// case. A key whose value is `fileName` itself (letter case ignored) comes
// first, though: two products may each register a conduit library of the
// same file name from folders of their own, and the one installed at this
// path is the one meant. Empty when none matches. Raises
// EConduitRegistryError "Problem Finding Registry Key" when the key cannot
// be opened.
std::string FindConduitRegistryKey(const std::string& keyPath, const std::string& fileName, int kind);

// The key of the conduit registered for `creator` (its DWORD value
// "Creator"), below the same list and named the same way; empty when none
// is or the list cannot be opened.
std::string FindCreatorRegistryKey(const std::string& keyPath, std::uint32_t creator);

}  // namespace installer
