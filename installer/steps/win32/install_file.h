#pragma once
// Putting one installation file where its settings say: a PC folder (with
// its conduit, COM server, notifier and shortcut), the install queue of a
// HotSync user's handheld, or a card in that handheld. Every change on the
// PC is appended to the uninstall record.
#include <cstddef>

class TPalmInstaller;

namespace installer {

// `fileIndex` indexes `installationFiles`, `userPosition` `installerUsers`.
// Raises EInstallationError, EConduitRegistryError or EShellLinkError; what
// was done before stays done and recorded.
void InstallFileForUser(TPalmInstaller& in, std::size_t fileIndex, std::size_t userPosition);

}  // namespace installer
