#pragma once
// Which HotSync users an installation is for: the model's rules behind the
// wizard's routes and pages and behind the silent run. Each replaces the
// chosen users (`installerUsers`), every one starting with the default
// choices: every ungrouped file and nothing else.
#include <vector>

class TPalmInstaller;

namespace installer {

// A file goes to the handheld, or the installation folder or a destination
// names "$PALMUSERDIR": the installation is for HotSync users.
bool NeedsHotSyncUsers(const TPalmInstaller& in);

// Every HotSync user with the default choices.
void ChooseEveryUser(TPalmInstaller& in);

// Every HotSync user as a silent run, or the wizard's silent route, chooses
// them: besides, a file meant only for a card goes to the user's first card
// (as the wizard offers it first), since it must never fill the handheld's
// memory while a card is there.
void ChooseEveryUserCardFilesOnFirstCard(TPalmInstaller& in);

// The first HotSync user alone; nobody without users.
void ChooseFirstUser(TPalmInstaller& in);

// The users whose boxes are ticked on the user page, in its order (one tick
// per HotSync user; ticks past the users are ignored).
void ChooseTickedUsers(TPalmInstaller& in, const std::vector<bool>& ticks);

// A product that needs no HotSync user still offers its groups: when nobody
// is chosen, its choices are kept for the computer itself, one entry that
// names no user (index -1). True when that entry was added.
bool ChooseComputerWhenNoUserIsNeeded(TPalmInstaller& in);

}  // namespace installer
