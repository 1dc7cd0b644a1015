/*
 * Writes and flushes one line under a lock shared by all streams, so lines from different threads
 * do not mix.
 */
#include "palm/hotsync/output_line.h"

#include <mutex>

#include "platform/console_text.h"

namespace palm {

void PrintLine(std::FILE* stream, std::string_view ansiText) {
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  platform::WriteAnsiLine(stream, ansiText);
  std::fflush(stream);
}

}  // namespace palm
