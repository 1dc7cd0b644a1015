#pragma once
// Registering an installed conduit (native, Java or COM) with the Conduit
// Manager under its creator ID.
class TPalmInstaller;
class TConduitSettings;

namespace installer {

// `conduit.fileName` is the installed file's full path. Raises
// EConduitRegistryError at the first call that fails.
void RegisterConduit(TPalmInstaller& in, const TConduitSettings& conduit);

}  // namespace installer
