#pragma once
// Windows only: the names of a registry key's subkeys, read so that a key
// that stays is never missed while other programs add or remove keys
// beside it (a shared list such as the Conduit Manager's registrations).
// The registry hands subkeys out by index; a key added or removed during
// the reading moves the later ones to other indexes, and one of them is
// then passed over. The names are read again, watched for changes, until a
// reading met no change; when the list never stands still, every name met
// in any reading is given (a key removed since is then simply not there).
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace registry_detail {

inline std::vector<std::string> ReadSubkeyNames(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    const LONG result = RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // no registry key name is that long
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

}  // namespace registry_detail

// `key` needs KEY_ENUMERATE_SUB_KEYS, and KEY_NOTIFY for the watching
// (without it one reading is given as it came).
inline std::vector<std::string> SubkeyNames(HKEY key) {
  constexpr int kReadings = 20;
  std::vector<std::string> seen;
  for (int reading = 0; reading < kReadings; ++reading) {
    HANDLE changed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const bool watched =
        changed && RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_NAME, changed, TRUE) == ERROR_SUCCESS;
    std::vector<std::string> names = registry_detail::ReadSubkeyNames(key);
    const bool still = !watched || WaitForSingleObject(changed, 0) == WAIT_TIMEOUT;
    if (changed) CloseHandle(changed);
    if (still) return names;
    for (std::string& name : names)
      if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(std::move(name));
  }
  return seen;
}

}  // namespace platform
