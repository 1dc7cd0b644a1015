#pragma once
// The registry scripts and single values of the settings, applied after
// the files are in place.
class TPalmInstaller;

namespace installer {

void ApplyRegistryChanges(TPalmInstaller& in);

}  // namespace installer
