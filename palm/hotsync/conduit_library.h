#pragma once
// A conduit library loaded by path for one HotSync.
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/shared_library.h"

namespace palm {

class ConduitLibrary {
public:
  // Throws Exception with the system's reason when the library cannot be loaded.
  explicit ConduitLibrary(const std::string& path);
  ConduitLibrary(const ConduitLibrary&) = delete;
  ConduitLibrary& operator=(const ConduitLibrary&) = delete;

  // The entry point by its plain name or, failing that, with a leading
  // underscore; nullptr when the library exports neither.
  void* Entry(const std::string& name) const;

  template <typename Function>
  Function EntryAs(const std::string& name) const {
    return reinterpret_cast<Function>(Entry(name));
  }

private:
  std::vector<platform::SharedLibrary> standIns_;  // unloaded after the conduit
  platform::SharedLibrary library_;
};

}  // namespace palm
