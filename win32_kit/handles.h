#pragma once
// The kinds of Win32 handle that Kadrel and the installer own, each released
// exactly once by its own call, whatever path the code takes.
#include <windows.h>

#include <commctrl.h>

#include "win32_kit/owned_handle.h"

namespace win32_kit {

using KernelHandle = OwnedHandle<HANDLE, CloseHandle>;
using MenuHandle = OwnedHandle<HMENU, DestroyMenu>;
using FontHandle = OwnedHandle<HFONT, DeleteObject>;
using IconHandle = OwnedHandle<HICON, DestroyIcon>;
using BitmapHandle = OwnedHandle<HBITMAP, DeleteObject>;
using ImageListHandle = OwnedHandle<HIMAGELIST, ImageList_Destroy>;

}  // namespace win32_kit
