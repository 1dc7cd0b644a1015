/*
 * Checks the group test and the privilege switch against the real tokens of the test process. The
 * group test is run on the process token, then with the thread on a restricted copy, then on the
 * process token again. The privilege switch is confirmed by asking the system about the process
 * token through a separate handle, not by trusting its return value.
 */
#include "installer/win32/user_rights.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/exception.h"

namespace installer {
namespace {

// Runs the calling thread on a copy of the process token in which the
// built-in Administrators and Power Users groups are deny-only, as for an
// administrator who starts a program with restricted rights.
class RestrictedThread {
public:
  RestrictedThread() {
    HANDLE process = nullptr, restricted = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE, &process));
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr, powerUsers = nullptr;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins);
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_POWER_USERS, 0, 0, 0, 0, 0, 0,
                             &powerUsers);
    // A deny-only group stays listed in the token but no longer grants access, so code that merely
    // looks for the group would still find it. The attributes are ignored for groups to disable,
    // hence 0.
    SID_AND_ATTRIBUTES denied[] = {{admins, 0}, {powerUsers, 0}};
    EXPECT_TRUE(CreateRestrictedToken(process, 0, 2, denied, 0, nullptr, 0, nullptr, &restricted));
    // Restricting a primary token gives another primary token, while a thread can only take an
    // impersonation token, so the copy is converted here. TOKEN_QUERY lets the code under test
    // inspect it.
    EXPECT_TRUE(DuplicateTokenEx(restricted, TOKEN_QUERY | TOKEN_IMPERSONATE, nullptr, SecurityImpersonation,
                                 TokenImpersonation, &impersonation_));
    EXPECT_TRUE(SetThreadToken(nullptr, impersonation_));
    FreeSid(admins);
    FreeSid(powerUsers);
    CloseHandle(restricted);
    CloseHandle(process);
  }
  ~RestrictedThread() {
    // A null token ends the impersonation and puts the thread back on the process token.
    SetThreadToken(nullptr, nullptr);
    CloseHandle(impersonation_);
  }
  RestrictedThread(const RestrictedThread&) = delete;
  RestrictedThread& operator=(const RestrictedThread&) = delete;

private:
  HANDLE impersonation_ = nullptr;
};

TEST(IsAdminOrPowerUser, TheAdministratorsTokenPassesARestrictedCopyDoesNot) {
  // The Wine user is an administrator.
  EXPECT_TRUE(IsAdminOrPowerUser());
  {
    // Lives only in this block, so the last check runs after its destructor.
    RestrictedThread restricted;
    EXPECT_FALSE(IsAdminOrPowerUser());
  }
  EXPECT_TRUE(IsAdminOrPowerUser()) << "the thread is back on the process token";
}

// Tells whether the privilege is enabled, not merely present: one that the token holds but has
// disabled gives false. The name is looked up first because tokens identify privileges by a number
// local to the machine.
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
    // The expected text is fetched from the system, so the test holds in any system language; the
    // line break that ends system messages is trimmed before comparing.
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_NO_SUCH_PRIVILEGE, 0,
                   text, sizeof text, nullptr);
    std::string expected = text;
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
    EXPECT_EQ(std::string(e.what()), expected);
    // Without this, a failed FormatMessageA would let an empty exception text pass.
    EXPECT_FALSE(expected.empty());
  }
}

}  // namespace
}  // namespace installer
