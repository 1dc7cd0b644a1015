// The HotSync Manager stand-in's command line with and without the desktop
// mode, both tried on every system.
#include <gtest/gtest.h>

#include "palm/hotsync/hotsync_options.h"

using palm::HotSyncOptions;
using palm::ParseHotSyncOptions;

namespace {

struct Case {
  std::vector<std::string> arguments;
  bool desktopMode;
  const char* error;  // the usage message, or nullptr when it parses
  bool restart;
  bool stay;
};

TEST(HotSyncOptions, TheDesktopModeDecidesWhatTheCommandLineMayLeaveOut) {
  const Case cases[] = {
      {{}, true, nullptr, true, false},
      {{}, false, "No handheld folder given (--handheld DIR)", false, false},
      {{"--stay"}, true, nullptr, false, true},
      {{"--stay"}, false, "Option --stay keeps the HotSync window, which there is only on Windows", false, false},
      {{"--handheld", "h"}, true, nullptr, false, false},
      {{"--handheld", "h"},
       false,
       "No conduit library given (--conduit LIB); registered conduits are read only on Windows",
       false,
       false},
      {{"--handheld", "h", "--conduit", "c"}, false, nullptr, false, false},
      {{"--handheld", "h", "--conduit", "c", "--stay"}, true, nullptr, false, true},
  };
  for (const Case& c : cases) {
    std::string shown = c.desktopMode ? "desktop:" : "plain:";
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE(shown);
    try {
      const HotSyncOptions options = ParseHotSyncOptions(c.arguments, c.desktopMode);
      EXPECT_EQ(c.error, nullptr) << "parsed";
      EXPECT_EQ(options.restart, c.restart);
      EXPECT_EQ(options.stay, c.stay);
    } catch (const palm::EUsage& error) {
      ASSERT_NE(c.error, nullptr) << error.what();
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

}  // namespace
