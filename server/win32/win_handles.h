#pragma once
// Owners for Win32 handles, so that every early return releases them.
#include <windows.h>

#include "platform/owned_handle.h"

namespace kadrel {

using KernelHandle = platform::OwnedHandle<HANDLE, CloseHandle>;
using MenuHandle = platform::OwnedHandle<HMENU, DestroyMenu>;
using FontHandle = platform::OwnedHandle<HFONT, DeleteObject>;
using IconHandle = platform::OwnedHandle<HICON, DestroyIcon>;

}  // namespace kadrel
