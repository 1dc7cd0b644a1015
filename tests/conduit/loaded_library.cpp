#include "tests/conduit/loaded_library.h"

#include <stdexcept>

#include "tests/palm/run_program.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace conduit_test {

#ifdef _WIN32

LoadedLibrary::LoadedLibrary(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {
  if (!handle_) throw std::runtime_error("cannot load " + path + ": error " + std::to_string(GetLastError()));
}

LoadedLibrary::~LoadedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* LoadedLibrary::Export(const std::string& name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

std::string ConduitLibraryPath() { return palm_testing::LibraryBesideTest("ventcond"); }

#else

LoadedLibrary::LoadedLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw std::runtime_error("cannot load " + path + ": " + dlerror());
}

LoadedLibrary::~LoadedLibrary() { dlclose(handle_); }

void* LoadedLibrary::Export(const std::string& name) const { return dlsym(handle_, name.c_str()); }

std::string ConduitLibraryPath() { return palm_testing::LibraryBesideTest("libventcond"); }

#endif

}  // namespace conduit_test
