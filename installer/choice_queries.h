#pragma once
// Questions about the installation files and the users chosen for them,
// asked by the run, the wizard and the uninstall record. A user index is a
// HotSync user's `userIndex`, a file index a position in
// `installationFiles`.
#include <cstddef>
#include <cstdint>
#include <string>

class TPalmInstaller;

namespace installer {

bool IsUserSelected(const TPalmInstaller& in, std::int32_t userIndex);
int CountGroupFiles(const TPalmInstaller& in, std::int16_t group);
// Ungrouped, or chosen (1 or more) by some chosen user.
bool IsFileChosen(const TPalmInstaller& in, std::size_t fileIndex);
// Some file for the PC (destination not "$PALM_DEVICE" in any letter case)
// is chosen.
bool AnyPcFileToInstall(const TPalmInstaller& in);
// Some file with conduit settings is chosen.
bool AnyConduitToInstall(const TPalmInstaller& in);
// The destination names the handheld ("$PALM_DEVICE" in any letter case).
bool IsHandheldDestination(const std::string& destination);

}  // namespace installer
