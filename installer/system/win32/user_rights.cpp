#include "installer/system/win32/user_rights.h"

#include <windows.h>

#include <vector>

#include "platform/exception.h"
#include "platform/file.h"

namespace installer {

namespace {

class TokenHandle {
public:
  TokenHandle() = default;
  TokenHandle(const TokenHandle&) = delete;
  TokenHandle& operator=(const TokenHandle&) = delete;
  ~TokenHandle() {
    if (handle) CloseHandle(handle);
  }
  HANDLE handle = nullptr;
};

bool IsBuiltinGroup(PSID sid, DWORD rid) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID group = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &group)) return false;
  const bool same = EqualSid(sid, group);
  FreeSid(group);
  return same;
}

[[noreturn]] void FailWithSystemText(DWORD code) {
  throw Exception(platform::SystemErrorText(static_cast<int>(code)));
}

}  // namespace

bool IsWindowsNT() { return true; }

bool IsAdminOrPowerUser() {
  TokenHandle token;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token.handle)) {
    if (GetLastError() != ERROR_NO_TOKEN) return false;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token.handle)) return false;
  }
  DWORD size = 0;
  GetTokenInformation(token.handle, TokenGroups, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.handle, TokenGroups, buffer.data(), size, &size)) return false;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    const SID_AND_ATTRIBUTES& group = groups->Groups[i];
    // A restricted token keeps the group listed but only to deny access.
    if (group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) continue;
    if (IsBuiltinGroup(group.Sid, DOMAIN_ALIAS_RID_ADMINS) || IsBuiltinGroup(group.Sid, DOMAIN_ALIAS_RID_POWER_USERS))
      return true;
  }
  return false;
}

bool SetPrivilege(const std::string& name, bool enable) {
  TokenHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token.handle))
    FailWithSystemText(GetLastError());
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  if (!LookupPrivilegeValueA(nullptr, name.c_str(), &privileges.Privileges[0].Luid))
    FailWithSystemText(GetLastError());
  privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  // AdjustTokenPrivileges succeeds even when the token lacks the privilege;
  // only the last error tells.
  SetLastError(ERROR_SUCCESS);
  AdjustTokenPrivileges(token.handle, FALSE, &privileges, sizeof privileges, nullptr, nullptr);
  const DWORD code = GetLastError();
  if (code != ERROR_SUCCESS) FailWithSystemText(code);
  return true;
}

}  // namespace installer
