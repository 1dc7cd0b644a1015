/*
 * Opens a shared library for the tests and holds it in the object, turning the platform's
 * ESystemError into a std::runtime_error that names the path.
 */
#include "tests/conduit/loaded_library.h"

#include <stdexcept>

#include "platform/shared_library.h"

namespace conduit_test {

LoadedLibrary::LoadedLibrary(const std::string& path) {
  try {
    library_ = std::make_unique<platform::SharedLibrary>(path);
  } catch (const ESystemError& e) {
    throw std::runtime_error("cannot load " + path + ": " + e.what());
  }
}

// Defined here because the header only declares SharedLibrary, and unique_ptr needs the complete
// type to delete it.
LoadedLibrary::~LoadedLibrary() = default;

void* LoadedLibrary::Export(const std::string& name) const { return library_->Export(name); }

std::string ConduitLibraryPath(const std::string& name) {
  return platform::ProgramFolder() + platform::SharedLibraryFileName(name);
}

}  // namespace conduit_test
