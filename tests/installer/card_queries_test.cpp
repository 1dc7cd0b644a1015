// The card questions over a Palm Desktop given as data: the calls are bound
// to functions that answer from the table below, as the real libraries
// answer from their own state.
#include "installer/card_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"

namespace {

struct Slot {
  std::uint32_t number;
  std::string name;
  std::uint32_t media;
};

// State that the bound functions answer from. A test fills slotsByUser and afterwards reads calls
// to see which name requests came in and with what buffer sizes; slotInfoResult is what SlotInfo
// returns, 0 for success.
struct Desktop {
  std::map<std::uint32_t, std::vector<Slot>> slotsByUser;  // by user ID
  std::int32_t slotInfoResult = 0;
  std::vector<std::string> calls;
};

// The library calls take no context argument, so the functions below reach the test's data through
// this pointer. SetUp points it at the fixture's own Desktop and TearDown clears it; outside that
// span SlotsOf would dereference null.
Desktop* g_desktop = nullptr;

// User IDs are the user index plus 100, so a mix-up of the two shows.
std::int32_t PALM_DESKTOP_CALL GetUserId(std::int32_t index, std::uint32_t* id) {
  *id = static_cast<std::uint32_t>(index) + 100;
  return 0;
}

// operator[] adds an empty list for an ID that is not in the table, so an unknown user has no
// cards rather than causing an error.
const std::vector<Slot>& SlotsOf(std::uint32_t id) { return g_desktop->slotsByUser[id]; }

const Slot* FindSlot(std::uint32_t id, std::uint32_t number) {
  for (const Slot& slot : SlotsOf(id))
    if (slot.number == number) return &slot;
  return nullptr;
}

std::int32_t PALM_DESKTOP_CALL SlotCount(std::uint32_t id, std::uint16_t* count) {
  *count = static_cast<std::uint16_t>(SlotsOf(id).size());
  return 0;
}

// On entry *count is the room in slots, on return the number written. The list is copied even when
// slotInfoResult is an error, so only the returned value tells the caller of the failure.
std::int32_t PALM_DESKTOP_CALL SlotInfo(std::uint32_t id, std::uint32_t* slots, std::uint16_t* count) {
  const std::vector<Slot>& list = SlotsOf(id);
  std::uint16_t n = 0;
  for (; n < *count && n < list.size(); ++n) slots[n] = list[n].number;
  *count = n;
  return g_desktop->slotInfoResult;
}

std::int32_t PALM_DESKTOP_CALL MediaType(std::uint32_t id, std::uint32_t number, std::uint32_t* media) {
  const Slot* slot = FindSlot(id, number);
  *media = slot ? slot->media : 0;
  return slot ? 0 : -1;
}

// *size counts the terminating zero: "Card" needs 5. With less room the name is left unwritten,
// *size is raised to the need and kBufferTooSmall comes back, so the caller can ask again. The
// request is logged first, with the size as it came in.
std::int32_t PALM_DESKTOP_CALL DisplayName(std::uint32_t id, std::uint32_t number, char* name, std::int32_t* size) {
  const Slot* slot = FindSlot(id, number);
  g_desktop->calls.push_back("name " + std::to_string(number) + " size " + std::to_string(*size));
  if (!slot) return -1;
  const auto needed = static_cast<std::int32_t>(slot->name.size() + 1);
  if (*size < needed) {
    *size = needed;
    return palm_desktop::kBufferTooSmall;
  }
  std::memcpy(name, slot->name.c_str(), slot->name.size() + 1);
  return 0;
}

constexpr std::uint32_t kFlashMedia = 0x666C7368;  // 'flsh'

class CardQueries : public ::testing::Test {
protected:
  void SetUp() override {
    g_desktop = &desktop;
    in.hasCardSlots = true;
    in.palm.UmGetUserID = GetUserId;
    in.palm.UmSlotGetSlotCount = SlotCount;
    in.palm.UmSlotGetInfo = SlotInfo;
    in.palm.UmSlotGetMediaType = MediaType;
    in.palm.UmSlotGetDisplayName = DisplayName;
  }
  void TearDown() override { g_desktop = nullptr; }

  void Choose(std::int32_t userIndex) {
    TInstallerUser user;
    user.userIndex = userIndex;
    in.installerUsers.push_back(user);
  }

  Desktop desktop;
  TPalmInstaller in;
};

TEST_F(CardQueries, ListsCardsFromTheLastSlotToTheFirstAndKeepsTheirSlotNumbers) {
  // ID 100 is user index 0. The slot numbers 1 and 7 differ from the positions 0 and 1, so an
  // answer that returned positions would fail here.
  desktop.slotsByUser[100] = {{1, "Main", kFlashMedia}, {7, "Backup", kFlashMedia}};
  const std::vector<installer::TCardSlot> cards = installer::ListCards(in, 0);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].slot, 7u);
  EXPECT_EQ(cards[0].name, "Backup");
  EXPECT_EQ(cards[1].slot, 1u);
  EXPECT_EQ(installer::ListCardNames(in, 0), (std::vector<std::string>{"Backup", "Main"}));
  EXPECT_EQ(installer::GetCardName(in, 0, 1), "Main");
}

TEST_F(CardQueries, AskTheNameSizeFirstThenTheName) {
  desktop.slotsByUser[100] = {{3, "Card", kFlashMedia}};
  EXPECT_EQ(installer::GetCardName(in, 0, 3), "Card");
  // The first request offers one byte, too little for "Card"; DisplayName answers 4 + 1 = 5, and
  // the second request comes with that size.
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"name 3 size 1", "name 3 size 5"}));
}

TEST_F(CardQueries, ASlotOfMediaPnpsIsNeverOffered) {
  desktop.slotsByUser[100] = {{1, "Card", kFlashMedia}, {2, "Built-in", palm_desktop::kHiddenSlotMedia}};
  EXPECT_EQ(installer::ListCardNames(in, 0), (std::vector<std::string>{"Card"}));
  EXPECT_EQ(installer::CountUsableSlots(in, 0), 1);
  EXPECT_FALSE(installer::UserHasCard(in, 0, "Built-in"));
}

TEST_F(CardQueries, CardNamesCompareTrimmedAndIgnoringCase) {
  // Slot 2 is stored with spaces around its name, so asking for "music" succeeds only if the
  // stored name is trimmed too.
  desktop.slotsByUser[100] = {{1, "Card", kFlashMedia}, {2, " Music  ", kFlashMedia}};
  struct Case {
    const char* asked;
    bool found;
  } const cases[] = {{"card", true}, {"  card ", true}, {"CARD", true}, {"music", true},
                     {"Card 2", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(installer::UserHasCard(in, 0, c.asked), c.found) << '"' << c.asked << '"';
}

TEST_F(CardQueries, WithoutTheCardCallsEveryAnswerIsEmpty) {
  desktop.slotsByUser[100] = {{1, "Card", kFlashMedia}};
  // The functions stay bound and the table still holds a card, so the empty answers must come from
  // this flag.
  in.hasCardSlots = false;
  Choose(0);
  EXPECT_TRUE(installer::ListCards(in, 0).empty());
  EXPECT_EQ(installer::GetCardName(in, 0, 1), "");
  EXPECT_EQ(installer::CountUsableSlots(in, 0), 0);
  EXPECT_FALSE(installer::UserHasCard(in, 0, "Card"));
  EXPECT_FALSE(installer::CardAvailableForAllUsers(in, "Card"));
  EXPECT_FALSE(installer::AllUsersHaveCards(in));
}

TEST_F(CardQueries, AnUnreadableSlotListIsReported) {
  desktop.slotsByUser[100] = {{1, "Card", kFlashMedia}};
  desktop.slotInfoResult = -1;
  try {
    installer::ListCards(in, 0);
    FAIL() << "no error";
  } catch (const EConduitRegistryError& e) {
    EXPECT_STREQ(e.what(), "Unable to load slotInfo");
  }
}

TEST_F(CardQueries, QuestionsAboutAllChosenUsers) {
  desktop.slotsByUser[100] = {{1, "Card", kFlashMedia}};
  desktop.slotsByUser[101] = {{1, "Other", kFlashMedia}};
  desktop.slotsByUser[102] = {};  // no cards at all
  desktop.slotsByUser[103] = {{1, "card", kFlashMedia}};

  // With no one chosen there is nobody without a card, so the answer is true.
  EXPECT_TRUE(installer::AllUsersHaveCards(in)) << "no user chosen";
  Choose(0);
  Choose(3);
  EXPECT_TRUE(installer::CardAvailableForAllUsers(in, "Card"));
  EXPECT_TRUE(installer::AllUsersHaveCards(in));
  Choose(2);
  EXPECT_TRUE(installer::CardAvailableForAllUsers(in, "Card")) << "a user without cards does not count";
  EXPECT_FALSE(installer::AllUsersHaveCards(in));
  // User 1 does have a card, but it is named Other, which unlike an empty list counts against the
  // match.
  Choose(1);
  EXPECT_FALSE(installer::CardAvailableForAllUsers(in, "Card"));
}

}  // namespace
