#include "palm/hotsync/conduit_library.h"

#include "platform/file.h"

namespace palm {

namespace {

// The Sync Manager and HotSync log libraries beside the program, loaded
// first so that a conduit's dependency on them is met by these, wherever
// the conduit was built (Windows finds SYNC20.DLL beside the HotSync
// program by itself; Linux needs them loaded for later libraries).
std::vector<platform::SharedLibrary> LoadStandInsBesideProgram() {
  std::vector<platform::SharedLibrary> standIns;
  std::string folder;
  try {
    folder = platform::ProgramFolder();
  } catch (const ESystemError&) {
    return standIns;  // then the system's own search has to find them
  }
  for (const char* stem : {"sync20", "hslog20"}) {
    const std::string path = folder + platform::SharedLibraryFileName(stem);
    if (platform::FileExists(path)) standIns.emplace_back(path, platform::SharedLibrary::Exports::ForLaterLoads);
  }
  return standIns;
}

platform::SharedLibrary Load(const std::string& path) {
  try {
    return platform::SharedLibrary(path);
  } catch (const ESystemError& e) {
    throw Exception("Cannot load conduit library \"" + path + "\": " + e.what());
  }
}

}  // namespace

ConduitLibrary::ConduitLibrary(const std::string& path) : standIns_(LoadStandInsBesideProgram()), library_(Load(path)) {}

void* ConduitLibrary::Entry(const std::string& name) const {
  for (const std::string& candidate : {name, "_" + name})
    if (void* entry = library_.Export(candidate)) return entry;
  return nullptr;
}

}  // namespace palm
