#pragma once
// What the Palm Desktop knows about the memory cards of a HotSync user's
// handheld, asked by the wizard and the file installation. A slot whose
// media code is 'pnps' is never offered. A card is always named by the
// slot number the Palm Desktop gave it, and that number is what a file
// chosen for the card is installed to: the card the person picks is the
// card that receives the file. Without the card calls (hasCardSlots false)
// every answer is empty, 0 or false. Raise EConduitRegistryError "Unable to
// load slotInfo" when the slot list cannot be read.
#include <cstdint>
#include <string>
#include <vector>

class TPalmInstaller;

namespace installer {

struct TCardSlot {
  std::uint32_t slot = 0;
  std::string name;
};

// The user's usable cards in the order the wizard lists them (the Palm
// Desktop's slot list from its last entry to its first).
std::vector<TCardSlot> ListCards(const TPalmInstaller& in, std::int32_t userIndex);
std::string GetCardName(const TPalmInstaller& in, std::int32_t userIndex, std::uint32_t slot);
std::vector<std::string> ListCardNames(const TPalmInstaller& in, std::int32_t userIndex);
int CountUsableSlots(const TPalmInstaller& in, std::int32_t userIndex);
// Names compared trimmed and ignoring letter case.
bool UserHasCard(const TPalmInstaller& in, std::int32_t userIndex, const std::string& name);
// Every chosen user with cards has one of that name.
bool CardAvailableForAllUsers(const TPalmInstaller& in, const std::string& name);
// Every chosen user has a usable slot (also true when none is chosen).
bool AllUsersHaveCards(const TPalmInstaller& in);

}  // namespace installer
