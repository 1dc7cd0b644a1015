#pragma once
// COM for the Win32 programs: the apartment a thread runs COM in for as long
// as an object lives, and the one pointer that releases an interface.
#include <windows.h>
#include <objbase.h>

namespace win32_kit {

// COM started on this thread for as long as the object lives; a thread that
// already runs COM in another model keeps it and can still use in-process
// objects, and only a start of our own is ended by us.
class ComScope {
public:
  ComScope() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (started_) CoUninitialize();
  }

private:
  bool started_;
};

// One reference to a COM interface, released with the pointer.
template <typename T>
class ComPtr {
public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { Reset(); }

  // Where a call that hands out a reference puts it; one held is released first.
  T** Out() {
    Reset();
    return &p_;
  }
  // The same for calls that take the interface's address untyped
  // (CoCreateInstance, QueryInterface).
  void** OutUntyped() { return reinterpret_cast<void**>(Out()); }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

private:
  T* p_ = nullptr;
};

}  // namespace win32_kit
