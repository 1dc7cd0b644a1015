#pragma once
// The HotSync Manager's window as others find it: a top-level window of
// class "KittyHawk" whose title names the Palm Desktop state key it belongs
// to, so that the HotSync Managers of two Palm Desktop stand-ins (two test
// processes, say) never answer each other's requests. Message 0xBEC5 asks it
// to read the conduit registrations again (word parameter 1, long 0).
// Shared by hotsync.exe and hsAPI.dll.
#include <windows.h>

#include <string>
#include <string_view>

namespace palm {

inline constexpr char kKittyHawkClass[] = "KittyHawk";
inline constexpr UINT kReadRegistrationsMessage = 0xBEC5;

inline std::string KittyHawkTitle(std::string_view stateKey) {
  return "HotSync Manager - " + std::string(stateKey);
}

// Posts 0xBEC5 to every KittyHawk window with this title; how many took it.
inline int PostReadRegistrations(const std::string& title) {
  int posted = 0;
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, kKittyHawkClass, title.c_str())) != nullptr)
    if (PostMessageA(window, kReadRegistrationsMessage, 1, 0)) ++posted;
  return posted;
}

}  // namespace palm
