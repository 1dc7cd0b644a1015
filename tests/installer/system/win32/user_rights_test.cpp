/*
 * Checks the rights test against the calling thread's token and the privilege switch against the
 * process token. RestrictedThread puts a weaker token on the thread for one scope, and the result
 * must return to true afterwards.
 */
#include "installer/system/win32/user_rights.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/exception.h"
#include "tests/installer/win32/restricted_thread.h"

namespace installer {
namespace {

TEST(IsAdminOrPowerUser, TheAdministratorsTokenPassesARestrictedCopyDoesNot) {
  // The Wine user is an administrator.
  EXPECT_TRUE(IsAdminOrPowerUser());
  {
    install_testing::RestrictedThread restricted;
    EXPECT_FALSE(IsAdminOrPowerUser());
  }
  EXPECT_TRUE(IsAdminOrPowerUser()) << "the thread is back on the process token";
}

// Tells whether the privilege is enabled, not merely present in the token: PrivilegeCheck reports
// a disabled one as not held. If the token cannot be opened, the answer is false.
bool PrivilegeEnabled(const char* name) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  LUID id{};
  LookupPrivilegeValueA(nullptr, name, &id);
  PRIVILEGE_SET set{};
  set.PrivilegeCount = 1;
  set.Privilege[0].Luid = id;
  BOOL held = FALSE;
  PrivilegeCheck(token, &set, &held);
  CloseHandle(token);
  return held;
}

TEST(SetPrivilege, EnablesAndDisablesAPrivilegeOfTheProcess) {
  ASSERT_TRUE(SetPrivilege("SeShutdownPrivilege", true));
  EXPECT_TRUE(PrivilegeEnabled("SeShutdownPrivilege"));
  ASSERT_TRUE(SetPrivilege("SeShutdownPrivilege", false));
  EXPECT_FALSE(PrivilegeEnabled("SeShutdownPrivilege"));
}

TEST(SetPrivilege, AnUnknownPrivilegeRaisesWithTheSystemsText) {
  try {
    SetPrivilege("SeNoSuchVentaraPrivilege", true);
    FAIL() << "no failure";
  } catch (const Exception& e) {
    // The expected text is fetched from Windows at run time, so the test holds in whatever
    // language the system speaks. System messages end in a line break, which is trimmed before
    // comparing.
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_NO_SUCH_PRIVILEGE, 0,
                   text, sizeof text, nullptr);
    std::string expected = text;
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
    EXPECT_EQ(std::string(e.what()), expected);
    // Had the lookup failed, two empty strings would compare equal above.
    EXPECT_FALSE(expected.empty());
  }
}

}  // namespace
}  // namespace installer
