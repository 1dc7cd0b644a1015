#pragma once
// One process of the prefix at a time: a named mutex held for as long as
// the object lives. Stand-ins of processes running side by side share the
// system folder and the conduit list.
#include <windows.h>

namespace palm_desktop {

class ProcessLock {
public:
  explicit ProcessLock(const char* name) : mutex_(CreateMutexA(nullptr, FALSE, name)) {
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);
  }
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;
  ~ProcessLock() {
    if (!mutex_) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

private:
  HANDLE mutex_;
};

}  // namespace palm_desktop
