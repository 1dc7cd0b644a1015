#pragma once
// The peak resident size a stretch of work adds to the process, from
// /proc/self: Start before the work, AddedKilobytes after it.
#include <cstdint>

namespace bench {

class PeakMemory {
public:
  // Starts the process's peak resident size afresh and notes the current size.
  void Start();
  // The peak since Start, less the size at Start.
  long AddedKilobytes() const;

private:
  long before_ = 0;
};

}  // namespace bench
