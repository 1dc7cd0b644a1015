/*
 * Keeps one folder path in a function-local static: the first request fills it, later ones return
 * it whatever target they pass, and its destructor deletes the folder at normal exit. abort()
 * skips destructors, so RemoveScratchFolder does the same removal on demand.
 */
#include "fuzz/common/scratch_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz_support {
namespace {

namespace fs = std::filesystem;

std::string Base() {
  std::error_code error;
  if (fs::is_directory("/dev/shm", error)) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

struct Scratch {
  std::string folder;
  ~Scratch() { Remove(); }
  void Remove() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

const std::string& ScratchFolder(const char* target) {
  Scratch& scratch = TheScratch();
  if (scratch.folder.empty()) {
    std::string pattern = Base() + "/" + target + "-XXXXXX";
    // mkdtemp overwrites the six X's in place, so they must end the pattern; the slash is added
    // afterwards.
    if (!mkdtemp(pattern.data())) {
      std::perror("cannot make a scratch folder");
      std::abort();
    }
    scratch.folder = pattern + "/";
  }
  return scratch.folder;
}

void RemoveScratchFolder() { TheScratch().Remove(); }

}  // namespace fuzz_support
