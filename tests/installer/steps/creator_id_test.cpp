/*
 * Checks how a four-character creator ID is packed into a number, and that an ID of any other
 * tested length is refused with an exception quoting it.
 */
#include "installer/steps/creator_id.h"

#include <gtest/gtest.h>

#include "installer/conduit_registry_error.h"

namespace installer {
namespace {

// "TRvk" is 0x54, 0x52, 0x76, 0x6B, read from the highest byte down.
TEST(CreatorIdNumber, PutsTheFirstCharacterInTheHighestByte) {
  struct Case {
    const char* text;
    palm_desktop::CreatorId number;
  };
  const Case cases[] = {
      {"TRvk", 0x5452766B},
      {"pnps", palm_desktop::kHiddenSlotMedia},
      {"\xC0\x01 z", 0xC001207A},  // bytes above 0x7F stay unsigned
  };
  for (const Case& c : cases) EXPECT_EQ(CreatorIdNumber(c.text), c.number) << c.text;
}

TEST(CreatorIdNumber, AnIdOfAnotherLengthIsRefusedByName) {
  for (const char* text : {"", "TRv", "TRvkX"}) {
    try {
      CreatorIdNumber(text);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const EConduitRegistryError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Problem Registering Conduit: the creator ID \"") + text + "\" is not four characters");
    }
  }
}

}  // namespace
}  // namespace installer
