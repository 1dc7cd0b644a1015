#include "tools/pdb/scratch_file.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>

#include <cstdlib>
#endif

#include "platform/file.h"

namespace pdb_tool {

namespace {

std::string TemporaryFolder() {
#ifdef _WIN32
  char folder[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof folder, folder);
  return n > 0 && n < sizeof folder ? std::string(folder, n) : std::string(".\\");
#else
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder ? folder : "/tmp";
  if (path.back() != '/') path += '/';
  return path;
#endif
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

}  // namespace

ScratchFile::ScratchFile(const std::string& suffix) {
  static int counter = 0;
  const std::string stem = TemporaryFolder() + "pdb-" + std::to_string(ProcessId()) + "-";
  do {
    path_ = stem + std::to_string(counter++) + suffix;
  } while (platform::FileExists(path_));
}

ScratchFile::~ScratchFile() { platform::RemoveFile(path_); }

}  // namespace pdb_tool
