/*
 * Loads a DLL, looks up its exports and finds the program's folder. A SharedLibrary owns one load
 * of its DLL, and a null handle marks an object that was moved from and has nothing to free.
 */
#include "platform/shared_library.h"

#include <windows.h>

#include <utility>

#include "platform/file.h"

namespace platform {

// Windows meets a DLL's imports from the DLLs already loaded and from the
// program's folder by itself, so both kinds of loading are the same here.
SharedLibrary::SharedLibrary(const std::string& path, Exports) {
  handle_ = LoadLibraryA(path.c_str());
  if (!handle_) {
    const int code = static_cast<int>(GetLastError());
    throw ESystemError(SystemErrorText(code), code);
  }
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    // The library held so far is released first; pointers obtained from its exports may dangle
    // afterwards.
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

SharedLibrary::~SharedLibrary() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::Export(const std::string& name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

std::string SharedLibraryFileName(const std::string& stem) { return stem + ".dll"; }

std::string ProgramFolder() {
  char path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path that does not fit is cut and reported as the full buffer size, so that counts as
  // failure too.
  if (n == 0 || n >= sizeof path) {
    const int code = static_cast<int>(GetLastError());
    throw ESystemError("Cannot find the program's own file: " + SystemErrorText(code), code);
  }
  std::string folder(path, n);
  // Keeps the separator: "C:\app\x.exe" becomes "C:\app\".
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder;
}

}  // namespace platform
