#pragma once
// Owners for Win32 handles, so that every early return releases them.
#include <windows.h>

#include <utility>

namespace kadrel {

template <typename Handle, BOOL(WINAPI* Release)(Handle)>
class Owned {
public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, Handle{}));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }
  void Reset(Handle handle = Handle{}) {
    if (handle_) Release(handle_);
    handle_ = handle;
  }

private:
  Handle handle_{};
};

inline BOOL WINAPI DeleteFontObject(HFONT font) { return DeleteObject(font); }

using KernelHandle = Owned<HANDLE, CloseHandle>;
using MenuHandle = Owned<HMENU, DestroyMenu>;
using FontHandle = Owned<HFONT, DeleteFontObject>;
using IconHandle = Owned<HICON, DestroyIcon>;

}  // namespace kadrel
