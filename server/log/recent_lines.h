#pragma once
// The last lines of the log, as the window shows them: at most `keep` of
// them. When a line comes to a full window the oldest tenth leaves at once,
// so that the window is trimmed seldom and by a block rather than at every
// line: the view does not creep while someone reads it, and the cost of
// cutting the top of a long text is paid once per block. The log file
// holds every line (log_file.h).
#include <cstddef>
#include <deque>
#include <string>

namespace server {

class RecentLines {
public:
  explicit RecentLines(std::size_t keep);

  // How many lines leave together when the window is full.
  std::size_t Block() const { return block_; }
  std::size_t Keep() const { return keep_; }
  // Keeps the line; returns how many of the oldest lines left to make room
  // for it (0, or a block).
  std::size_t Add(std::string line);
  const std::deque<std::string>& Lines() const { return lines_; }

private:
  std::size_t keep_;
  std::size_t block_;
  std::deque<std::string> lines_;
};

}  // namespace server
