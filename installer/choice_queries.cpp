/*
 * Answers questions about the installer model by scanning its file and user lists, without
 * changing anything. The two scans for something to install test a property of the file and then
 * IsFileChosen, so a grouped file that no user chose does not count.
 */
#include "installer/choice_queries.h"

#include <algorithm>

#include "installer/corvane_types.h"
#include "platform/ascii_case.h"

namespace installer {

bool IsUserSelected(const TPalmInstaller& in, std::int32_t userIndex) {
  return std::any_of(in.installerUsers.begin(), in.installerUsers.end(),
                     [&](const TInstallerUser& user) { return user.userIndex == userIndex; });
}

int CountGroupFiles(const TPalmInstaller& in, std::int16_t group) {
  return static_cast<int>(std::count_if(in.installationFiles.begin(), in.installationFiles.end(),
                                        [&](const TPalmInstallerFile& file) { return file.fileGroup == group; }));
}

bool IsFileChosen(const TPalmInstaller& in, std::size_t fileIndex) {
  // at() raises std::out_of_range for a bad index, even with no users. An ungrouped file counts as
  // chosen even when the user list is empty.
  if (in.installationFiles.at(fileIndex).ungrouped) return true;
  return std::any_of(in.installerUsers.begin(), in.installerUsers.end(), [&](const TInstallerUser& user) {
    // A choice list may be shorter than the file list; a missing entry counts as not chosen.
    return fileIndex < user.fileChoices.size() && user.fileChoices[fileIndex] >= 1;
  });
}

bool IsHandheldDestination(const std::string& destination) {
  return platform::EqualsIgnoringAsciiCase(destination, "$PALM_DEVICE");
}

bool AnyPcFileToInstall(const TPalmInstaller& in) {
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i)
    if (!IsHandheldDestination(in.installationFiles[i].destination) && IsFileChosen(in, i)) return true;
  return false;
}

bool AnyConduitToInstall(const TPalmInstaller& in) {
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i)
    if (in.installationFiles[i].conduit && IsFileChosen(in, i)) return true;
  return false;
}

}  // namespace installer
