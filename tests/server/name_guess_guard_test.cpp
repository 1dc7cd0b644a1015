// The slowing of name guessing, on a clock of the test's own: how many
// unknown names within the window lock an address out, for how long, that
// other addresses are not touched, and that each end is told once.
#include "server/name_guess_guard.h"

#include <gtest/gtest.h>

using server::NameGuessGuard;
using namespace std::chrono_literals;

namespace {

const NameGuessGuard::Clock::time_point kStart{};
constexpr std::chrono::seconds kLockout = 15min;

TEST(NameGuessGuard, GuessesWithinTheWindowLockTheAddressOut) {
  struct Case {
    const char* what;
    int guesses;                             // the setting
    std::vector<std::chrono::seconds> at;    // of each unknown name, from the start
    bool lockedOut;
  };
  const Case cases[] = {
      {"the tenth guess locks out", 10, {0s, 1s, 2s, 3s, 4s, 5s, 6s, 7s, 8s, 9s}, true},
      {"nine are not enough", 10, {0s, 1s, 2s, 3s, 4s, 5s, 6s, 7s, 8s}, false},
      {"guesses older than ten minutes are forgotten", 3, {0s, 1s, 601s}, false},
      {"three within the window", 3, {1s, 599s, 600s}, true},
      {"ten minutes apart is outside it", 3, {0s, 599s, 600s}, false},
      {"0 never locks out", 0, {0s, 1s, 2s, 3s, 4s, 5s, 6s, 7s, 8s, 9s, 10s, 11s}, false},
      {"one is enough when the setting says so", 1, {0s}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NameGuessGuard guard;
    int started = 0;
    for (std::chrono::seconds at : c.at) started += guard.NoteUnknownName("127.0.0.2", c.guesses, kLockout, kStart + at);
    const auto last = kStart + c.at.back();
    EXPECT_EQ(started, c.lockedOut ? 1 : 0);
    EXPECT_EQ(guard.IsLockedOut("127.0.0.2", last), c.lockedOut);
    EXPECT_FALSE(guard.IsLockedOut("127.0.0.3", last));
  }
}

TEST(NameGuessGuard, LockOutEndsAfterItsTimeAndIsToldOnce) {
  NameGuessGuard guard;
  EXPECT_FALSE(guard.NextEnd());
  for (int i = 0; i < 2; ++i) guard.NoteUnknownName("127.0.0.2", 3, kLockout, kStart + std::chrono::seconds(i));
  EXPECT_TRUE(guard.NoteUnknownName("127.0.0.2", 3, kLockout, kStart + 2s));
  EXPECT_TRUE(guard.NoteUnknownName("127.0.0.4", 1, kLockout, kStart + 5s));
  // Guesses while locked out start nothing new.
  EXPECT_FALSE(guard.NoteUnknownName("127.0.0.2", 3, kLockout, kStart + 3s));

  ASSERT_TRUE(guard.NextEnd());
  EXPECT_EQ(*guard.NextEnd(), kStart + 2s + kLockout);
  EXPECT_TRUE(guard.TakeEnded(kStart + 2s + kLockout - 1s).empty());
  EXPECT_TRUE(guard.IsLockedOut("127.0.0.2", kStart + 2s + kLockout - 1s));
  EXPECT_EQ(guard.TakeEnded(kStart + 2s + kLockout), std::vector<std::string>{"127.0.0.2"});
  EXPECT_FALSE(guard.IsLockedOut("127.0.0.2", kStart + 2s + kLockout));
  EXPECT_TRUE(guard.TakeEnded(kStart + 2s + kLockout).empty());
  EXPECT_TRUE(guard.IsLockedOut("127.0.0.4", kStart + 2s + kLockout));
  EXPECT_EQ(*guard.NextEnd(), kStart + 5s + kLockout);

  // After the end the address starts afresh: its old guesses do not count.
  EXPECT_FALSE(guard.NoteUnknownName("127.0.0.2", 3, kLockout, kStart + 2s + kLockout));
}

}  // namespace
