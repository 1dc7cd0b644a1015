/*
 * Loads shared libraries, looks up their exports and finds the program's folder. Each object owns
 * one dlopen handle, moved by exchange and closed once.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/file.h"

namespace platform {

SharedLibrary::SharedLibrary(const std::string& path, Exports exports) {
  // dlopen searches the system's library folders for a name without a slash; "./" makes it the
  // current folder.
  const std::string located = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW makes unresolved functions fail here rather than at their first call.
  handle_ = ::dlopen(located.c_str(), RTLD_NOW | (exports == Exports::ForLaterLoads ? RTLD_GLOBAL : RTLD_LOCAL));
  if (!handle_) {
    const char* reason = ::dlerror();
    throw ESystemError(reason ? reason : "unknown reason", 0);
  }
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

SharedLibrary::~SharedLibrary() {
  // Pointers obtained from Export must not be used once the library is unloaded.
  if (handle_) ::dlclose(handle_);
}

void* SharedLibrary::Export(const std::string& name) const { return ::dlsym(handle_, name.c_str()); }

std::string SharedLibraryFileName(const std::string& stem) { return "lib" + stem + ".so"; }

std::string ProgramFolder() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  if (n <= 0) {
    const int code = errno;
    throw ESystemError("Cannot find the program's own file: " + SystemErrorText(code), code);
  }
  // readlink writes no ending zero, so the length must be given.
  std::string folder(self, static_cast<std::size_t>(n));
  // Keeps the slash: "/opt/app/prog" gives "/opt/app/".
  folder.erase(folder.rfind('/') + 1);
  return folder;
}

}  // namespace platform
