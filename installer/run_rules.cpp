#include "installer/run_rules.h"

#include <algorithm>
#include <optional>
#include <set>

#include "installer/card_queries.h"
#include "installer/choice_queries.h"
#include "installer/corvane_types.h"
#include "installer/path_macros.h"
#include "platform/ascii_case.h"

namespace installer {

bool NeedsPalmDesktopLibraries(const TPalmInstaller& in) {
  const auto namesPalmFolder = [](const std::string& path) {
    return ContainsIgnoringCase(path, "$HOTSYNCDIR") || ContainsIgnoringCase(path, "$PALMUSERDIR");
  };
  if (namesPalmFolder(in.installationDirectory)) return true;
  return std::any_of(in.installationFiles.begin(), in.installationFiles.end(), [&](const TPalmInstallerFile& file) {
    return IsHandheldDestination(file.destination) || namesPalmFolder(file.destination) || file.conduit ||
           file.registerAsNotifier;
  });
}

std::vector<TPlannedFile> PlanFileInstallation(const TPalmInstaller& in, const NameFolding& fold) {
  const auto folded = [&](const std::string& name) {
    if (fold) return fold(name);
    std::string upper = name;
    for (char& c : upper) c = platform::AsciiUpper(c);
    return upper;
  };
  std::set<std::string> installedNames;
  std::vector<TPlannedFile> plan;
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i) {
    const TPalmInstallerFile& file = in.installationFiles[i];
    TPlannedFile step;
    step.fileIndex = i;
    step.processed = !file.executeOnly && IsFileChosen(in, i);
    step.handheld = IsHandheldDestination(file.destination);
    if (step.processed && step.handheld) {
      for (std::size_t user = 0; user < in.installerUsers.size(); ++user) {
        const auto& choices = in.installerUsers[user].fileChoices;
        // A choice of -1 leaves the file out for this user, as does a choice list too short to
        // reach it; an ungrouped file skips both tests.
        if (file.ungrouped || (i < choices.size() && choices[i] != -1)) step.userPositions.push_back(user);
      }
    } else if (step.processed && installedNames.insert(folded(file.fileName)).second) {
      // The name is recorded only for a chosen PC file, so a skipped or handheld file does not
      // block a later one. With "SETUP.EXE" planned, "Setup.exe" folds to the same name and gets
      // no position.
      step.userPositions.push_back(0);
    }
    plan.push_back(std::move(step));
  }
  return plan;
}

}  // namespace installer
