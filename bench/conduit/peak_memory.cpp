#include "bench/conduit/peak_memory.h"

#include <fstream>
#include <string>

namespace bench {
namespace {

long StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return 0;
}

}  // namespace

void PeakMemory::Start() {
  // Writing 5 to clear_refs starts the process's peak resident size afresh.
  std::ofstream("/proc/self/clear_refs") << "5";
  before_ = StatusKilobytes("VmRSS");
}

long PeakMemory::AddedKilobytes() const { return StatusKilobytes("VmHWM") - before_; }

}  // namespace bench
