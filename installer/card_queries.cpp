/*
 * Answers questions about a user's memory cards by asking the Palm Desktop anew on each call; no
 * answer is kept here. A user index is first turned into the user id that the slot calls take.
 * UsableSlots then drops the hidden slots and reverses the order, and DisplayName fetches the name
 * for a slot. Listing, counting and matching all rest on the slot list and so can throw
 * EConduitRegistryError, while GetCardName goes straight to the name.
 */
#include "installer/card_queries.h"

#include <algorithm>
#include <cstring>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"

namespace installer {

namespace {

std::uint32_t UserId(const TPalmInstaller& in, std::int32_t userIndex) {
  std::uint32_t id = 0;
  in.palm.UmGetUserID(userIndex, &id);
  return id;
}

// The user's slot numbers in the Palm Desktop's order.
std::vector<std::uint32_t> SlotNumbers(const TPalmInstaller& in, std::uint32_t userId) {
  std::uint16_t count = 0;
  in.palm.UmSlotGetSlotCount(userId, &count);
  if (count == 0) return {};
  std::vector<std::uint32_t> slots(count);
  std::uint16_t filled = count;
  if (in.palm.UmSlotGetInfo(userId, slots.data(), &filled) != palm_desktop::kOk)
    throw EConduitRegistryError("Unable to load slotInfo");
  // The second call may report another number than the first: a smaller one shortens the list, a
  // larger one is held to count, since only that many entries were allocated.
  slots.resize(std::min(filled, count));
  return slots;
}

// The offered slots, from the last of the list to the first.
std::vector<std::uint32_t> UsableSlots(const TPalmInstaller& in, std::uint32_t userId) {
  std::vector<std::uint32_t> usable;
  const std::vector<std::uint32_t> slots = SlotNumbers(in, userId);
  for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
    std::uint32_t media = 0;
    in.palm.UmSlotGetMediaType(userId, *slot, &media);
    if (media != palm_desktop::kHiddenSlotMedia) usable.push_back(*slot);
  }
  return usable;
}

// Asks for the size first, then for the name.
std::string DisplayName(const TPalmInstaller& in, std::uint32_t userId, std::uint32_t slot) {
  char probe[1] = {};
  std::int32_t size = 1;
  in.palm.UmSlotGetDisplayName(userId, slot, probe, &size);
  // At least 1 keeps the buffer from being empty, and a negative size from turning into a huge one
  // in the cast below; the upper bound limits what is allocated.
  size = std::clamp<std::int32_t>(size, 1, palm_desktop::kNameBufferSize);
  std::string name(static_cast<std::size_t>(size), '\0');
  in.palm.UmSlotGetDisplayName(userId, slot, name.data(), &size);
  // Cuts at the first NUL; a name that fills the buffer without one is kept whole, with no read
  // past its end.
  name.resize(::strnlen(name.data(), name.size()));
  return name;
}

// Blanks and control characters off both ends, ASCII letters in lower case.
std::string Folded(const std::string& name) {
  // " SD Card " becomes "sd card", and a name of blanks alone becomes empty. The unsigned casts
  // keep bytes from 0x80 up from counting as blanks where char is signed.
  std::size_t begin = 0, end = name.size();
  while (begin < end && static_cast<unsigned char>(name[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(name[end - 1]) <= ' ') --end;
  std::string folded = name.substr(begin, end - begin);
  for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded;
}

}  // namespace

std::vector<TCardSlot> ListCards(const TPalmInstaller& in, std::int32_t userIndex) {
  if (!in.hasCardSlots) return {};
  const std::uint32_t id = UserId(in, userIndex);
  std::vector<TCardSlot> cards;
  for (const std::uint32_t slot : UsableSlots(in, id)) cards.push_back({slot, DisplayName(in, id, slot)});
  return cards;
}

std::string GetCardName(const TPalmInstaller& in, std::int32_t userIndex, std::uint32_t slot) {
  if (!in.hasCardSlots) return {};
  return DisplayName(in, UserId(in, userIndex), slot);
}

std::vector<std::string> ListCardNames(const TPalmInstaller& in, std::int32_t userIndex) {
  std::vector<std::string> names;
  for (TCardSlot& card : ListCards(in, userIndex)) names.push_back(std::move(card.name));
  return names;
}

// Counts from the slot list alone, so no card name is fetched.
int CountUsableSlots(const TPalmInstaller& in, std::int32_t userIndex) {
  if (!in.hasCardSlots) return 0;
  return static_cast<int>(UsableSlots(in, UserId(in, userIndex)).size());
}

bool UserHasCard(const TPalmInstaller& in, std::int32_t userIndex, const std::string& name) {
  const std::string wanted = Folded(name);
  const std::vector<std::string> names = ListCardNames(in, userIndex);
  return std::any_of(names.begin(), names.end(), [&](const std::string& card) { return Folded(card) == wanted; });
}

bool CardAvailableForAllUsers(const TPalmInstaller& in, const std::string& name) {
  if (!in.hasCardSlots) return false;
  // A user without usable slots is passed over: with counts of 0 and 2, only the second user needs
  // a card of that name.
  for (const TInstallerUser& user : in.installerUsers)
    if (CountUsableSlots(in, user.userIndex) != 0 && !UserHasCard(in, user.userIndex, name)) return false;
  return true;
}

bool AllUsersHaveCards(const TPalmInstaller& in) {
  if (!in.hasCardSlots) return false;
  return std::none_of(in.installerUsers.begin(), in.installerUsers.end(),
                      [&](const TInstallerUser& user) { return CountUsableSlots(in, user.userIndex) == 0; });
}

}  // namespace installer
