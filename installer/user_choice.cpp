#include "installer/user_choice.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "installer/card_queries.h"
#include "installer/choice_queries.h"
#include "installer/corvane_types.h"
#include "installer/path_macros.h"

namespace installer {

bool NeedsHotSyncUsers(const TPalmInstaller& in) {
  if (ContainsIgnoringCase(in.installationDirectory, "$PALMUSERDIR")) return true;
  for (const TPalmInstallerFile& file : in.installationFiles)
    if (IsHandheldDestination(file.destination) || ContainsIgnoringCase(file.destination, "$PALMUSERDIR")) return true;
  return false;
}

void ChooseEveryUser(TPalmInstaller& in) {
  in.installerUsers.clear();
  for (const THotSyncUser& user : in.hotSyncUsers) in.installerUsers.emplace_back(user, in.installationFiles);
}

void ChooseEveryUserCardFilesOnFirstCard(TPalmInstaller& in) {
  ChooseEveryUser(in);
  for (TInstallerUser& chosen : in.installerUsers) {
    std::optional<std::vector<TCardSlot>> cards;
    for (std::size_t i = 0; i < in.installationFiles.size(); ++i) {
      const TPalmInstallerFile& file = in.installationFiles[i];
      if (!file.forceCardInstallation || !IsHandheldDestination(file.destination) || chosen.fileChoices[i] < 1)
        continue;
      if (!cards) cards = ListCards(in, chosen.userIndex);
      if (!cards->empty()) chosen.fileSlots[i] = static_cast<std::int16_t>(cards->front().slot);
    }
  }
}

void ChooseFirstUser(TPalmInstaller& in) {
  in.installerUsers.clear();
  if (!in.hotSyncUsers.empty()) in.installerUsers.emplace_back(in.hotSyncUsers.front(), in.installationFiles);
}

void ChooseTickedUsers(TPalmInstaller& in, const std::vector<bool>& ticks) {
  in.installerUsers.clear();
  for (std::size_t i = 0; i < ticks.size() && i < in.hotSyncUsers.size(); ++i)
    if (ticks[i]) in.installerUsers.emplace_back(in.hotSyncUsers[i], in.installationFiles);
}

bool ChooseComputerWhenNoUserIsNeeded(TPalmInstaller& in) {
  if (!in.installerUsers.empty() || NeedsHotSyncUsers(in)) return false;
  in.installerUsers.emplace_back(THotSyncUser{-1, ""}, in.installationFiles);
  return true;
}

}  // namespace installer
