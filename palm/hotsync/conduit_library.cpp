#include "palm/hotsync/conduit_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

#include "platform/file.h"

namespace palm {

#ifdef _WIN32

ConduitLibrary::ConduitLibrary(const std::string& path) {
  // The conduit's own imports (SYNC20.DLL, HSLOG20.DLL) come from beside the
  // HotSync program, as with the real one.
  handle_ = LoadLibraryA(path.c_str());
  if (!handle_) {
    int code = static_cast<int>(GetLastError());
    throw Exception("Cannot load conduit library \"" + path + "\": " + platform::SystemErrorText(code));
  }
}

ConduitLibrary::~ConduitLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* ConduitLibrary::Entry(const std::string& name) const {
  for (const std::string& candidate : {name, "_" + name})
    if (FARPROC entry = GetProcAddress(static_cast<HMODULE>(handle_), candidate.c_str()))
      return reinterpret_cast<void*>(entry);
  return nullptr;
}

#else

namespace {

// The Sync Manager and HotSync log libraries beside the program, loaded
// first so that a conduit's dependency on them is met by these, wherever
// the conduit was built (as SYNC20.DLL beside the HotSync program on Windows).
void LoadStandInsBesideProgram() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self);
  if (n <= 0) return;
  std::string folder(self, static_cast<std::size_t>(n));
  folder.erase(folder.rfind('/') + 1);
  for (const char* name : {"libsync20.so", "libhslog20.so"}) {
    const std::string path = folder + name;
    if (platform::FileExists(path)) dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  }
}

}  // namespace

ConduitLibrary::ConduitLibrary(const std::string& path) {
  LoadStandInsBesideProgram();
  // A name without a folder would be searched on the library path instead.
  const std::string located = path.find('/') == std::string::npos ? "./" + path : path;
  handle_ = dlopen(located.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw Exception("Cannot load conduit library \"" + path + "\": " + dlerror());
}

ConduitLibrary::~ConduitLibrary() { dlclose(handle_); }

void* ConduitLibrary::Entry(const std::string& name) const {
  for (const std::string& candidate : {name, "_" + name})
    if (void* entry = dlsym(handle_, candidate.c_str())) return entry;
  return nullptr;
}

#endif

}  // namespace palm
