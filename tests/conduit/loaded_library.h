#pragma once
// The conduit library loaded into the test process as the HotSync Manager
// loads it (LoadLibrary on Windows, dlopen on Linux), with its exports
// looked up by name.
#include <memory>
#include <string>

namespace platform {
class SharedLibrary;
}

namespace conduit_test {

class LoadedLibrary {
public:
  explicit LoadedLibrary(const std::string& path);  // throws std::runtime_error with the reason
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // nullptr when the library exports no such name.
  void* Export(const std::string& name) const;
  template <typename T>
  T As(const std::string& name) const {
    return reinterpret_cast<T>(Export(name));
  }

private:
  std::unique_ptr<platform::SharedLibrary> library_;
};

// The conduit library built beside the tests.
std::string ConduitLibraryPath(const std::string& name = "ventcond");

}  // namespace conduit_test
