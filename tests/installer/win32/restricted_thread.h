#pragma once
// A restricted token for the calling thread, to meet the installer as a
// person without an administrator's rights does.
#include <gtest/gtest.h>
#include <windows.h>

namespace install_testing {

// Runs the calling thread on a copy of the process token in which the
// built-in Administrators and Power Users groups are deny-only, as for an
// administrator who starts a program with restricted rights.
class RestrictedThread {
public:
  RestrictedThread() {
    HANDLE process = nullptr, restricted = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE, &process));
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr, powerUsers = nullptr;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins);
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_POWER_USERS, 0, 0, 0, 0, 0, 0,
                             &powerUsers);
    SID_AND_ATTRIBUTES denied[] = {{admins, 0}, {powerUsers, 0}};
    EXPECT_TRUE(CreateRestrictedToken(process, 0, 2, denied, 0, nullptr, 0, nullptr, &restricted));
    EXPECT_TRUE(DuplicateTokenEx(restricted, TOKEN_QUERY | TOKEN_IMPERSONATE, nullptr, SecurityImpersonation,
                                 TokenImpersonation, &impersonation_));
    EXPECT_TRUE(SetThreadToken(nullptr, impersonation_));
    FreeSid(admins);
    FreeSid(powerUsers);
    CloseHandle(restricted);
    CloseHandle(process);
  }
  ~RestrictedThread() {
    SetThreadToken(nullptr, nullptr);
    CloseHandle(impersonation_);
  }
  RestrictedThread(const RestrictedThread&) = delete;
  RestrictedThread& operator=(const RestrictedThread&) = delete;

private:
  HANDLE impersonation_ = nullptr;
};

}  // namespace install_testing
