// UserData.dll: user IDs and folders, and the cards in each user's slots.
#include "palm/desktop/stand_in_call.h"

using namespace palm_desktop;

namespace {

// The 16-bit size of the folder calls, through the 32-bit buffer rule.
std::int32_t GiveShortText(const std::string& text, char* buffer, std::int16_t* size, StandInCall& c) {
  // GiveText would refuse a null size as well, but here it is read before that call.
  if (!size) return kInternalFailure;
  std::int32_t wide = *size;
  // For a text of 7 characters and a size of 4, wide comes back as 8 with kBufferTooSmall, so the
  // caller learns the size needed.
  const std::int32_t result = GiveText(text, buffer, &wide);
  *size = static_cast<std::int16_t>(wide);
  if (result == kOk) c.OutputText(text);
  // Logged whether or not the text fitted.
  c.Output(std::to_string(wide));
  return result;
}

// Puts the media type in single quotes, the form StandInCall::Creator uses for creators in the
// log.
std::string MediaText(std::uint32_t media) {
  std::string text(1, '\'');
  text += CreatorText(media);
  text += '\'';
  return text;
}

}  // namespace

extern "C" {

std::int32_t __stdcall UmGetUserID(std::int32_t index, std::uint32_t* userId) {
  StandInCall c("UmGetUserID");
  c.Number(index);
  return c.Run([&] {
    std::optional<User> user = UserAt(index);
    if (!user) return kNoSuchUser;
    // Checked after the lookup, so an index without a user gives kNoSuchUser even when the pointer
    // is null.
    if (!userId) return kInternalFailure;
    *userId = user->id;
    c.Output(std::to_string(user->id));
    return kOk;
  });
}

std::int32_t __stdcall UmGetRootDirectory(char* path, std::int16_t* size) {
  StandInCall c("UmGetRootDirectory");
  c.Number(size ? *size : -1);
  // The state is read before the size is looked at, so a missing desktop gives kNoDesktop even
  // when size is null.
  return c.Run([&] { return GiveShortText(CurrentDesktop().userRoot, path, size, c); });
}

std::int32_t __stdcall UmGetUserDirectory(std::uint32_t userId, char* path, std::int16_t* size) {
  StandInCall c("UmGetUserDirectory");
  // The size is logged as it was on entry, before the call overwrites it; -1 stands for a null
  // pointer.
  c.Number(userId).Number(size ? *size : -1);
  return c.Run([&] {
    std::optional<User> user = UserWithId(userId);
    if (!user) return kNoSuchUser;
    return GiveShortText(user->folder, path, size, c);
  });
}

std::int32_t __stdcall UmSlotGetSlotCount(std::uint32_t userId, std::uint16_t* count) {
  StandInCall c("UmSlotGetSlotCount");
  c.Number(userId);
  return c.Run([&] {
    std::optional<User> user = UserWithId(userId);
    if (!user) return kNoSuchUser;
    // On this and the other failure paths nothing is written for the caller.
    if (!count) return kInternalFailure;
    *count = static_cast<std::uint16_t>(user->cards.size());
    c.Output(std::to_string(*count));
    return kOk;
  });
}

// On entry *count is the room in slots, on return the number of entries filled. With three cards
// and room for two, the first two slots are given, *count stays 2 and the result is still kOk;
// UmSlotGetSlotCount tells the full number.
std::int32_t __stdcall UmSlotGetInfo(std::uint32_t userId, std::uint32_t* slots, std::uint16_t* count) {
  StandInCall c("UmSlotGetInfo");
  c.Number(userId).Number(count ? *count : -1);
  return c.Run([&] {
    std::optional<User> user = UserWithId(userId);
    if (!user) return kNoSuchUser;
    // A null array is accepted when there is room for nothing, because the loop then stops before
    // its first write.
    if (!count || (!slots && *count > 0)) return kInternalFailure;
    std::uint16_t filled = 0;
    std::string list;
    for (const Card& card : user->cards) {
      // Must come before the write below, or an array that is full would be overrun by one entry.
      if (filled == *count) break;
      slots[filled++] = card.slot;
      if (!list.empty()) list += ' ';
      list += std::to_string(card.slot);
    }
    *count = filled;
    c.Output("[" + list + "]");
    return kOk;
  });
}

std::int32_t __stdcall UmSlotGetMediaType(std::uint32_t userId, std::uint32_t slot, std::uint32_t* mediaType) {
  StandInCall c("UmSlotGetMediaType");
  c.Number(userId).Number(slot);
  return c.Run([&] {
    std::optional<User> user = UserWithId(userId);
    if (!user) return kNoSuchUser;
    // A slot number counts only within its user, so the user is looked up first and an unknown one
    // gives kNoSuchUser, not kNoSuchSlot.
    std::optional<Card> card = CardOf(*user, slot);
    if (!card) return kNoSuchSlot;
    if (!mediaType) return kInternalFailure;
    *mediaType = card->media;
    c.Output(MediaText(card->media));
    return kOk;
  });
}

std::int32_t __stdcall UmSlotGetDisplayName(std::uint32_t userId, std::uint32_t slot, char* name,
                                            std::int32_t* size) {
  StandInCall c("UmSlotGetDisplayName");
  c.Number(userId).Number(slot).Number(size ? *size : -1);
  return c.Run([&] {
    std::optional<User> user = UserWithId(userId);
    if (!user) return kNoSuchUser;
    std::optional<Card> card = CardOf(*user, slot);
    if (!card) return kNoSuchSlot;
    const std::int32_t result = GiveText(card->displayName, name, size);
    if (result == kOk) c.OutputText(card->displayName);
    // After kBufferTooSmall this is the size needed, the one output the log then shows.
    if (size) c.Output(std::to_string(*size));
    return result;
  });
}

}  // extern "C"
