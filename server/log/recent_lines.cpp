/*
 * Keeps a bounded queue of lines, cutting its oldest end by whole blocks.
 */
#include "server/log/recent_lines.h"

#include <algorithm>

namespace server {

// Both are at least 1: keep 25 gives blocks of 2, keep 5 blocks of 1.
RecentLines::RecentLines(std::size_t keep) : keep_(std::max<std::size_t>(keep, 1)), block_(std::max<std::size_t>(keep_ / 10, 1)) {}

std::size_t RecentLines::Add(std::string line) {
  std::size_t left = 0;
  if (lines_.size() >= keep_) {
    left = std::min(block_, lines_.size());
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(left));
  }
  lines_.push_back(std::move(line));
  return left;
}

}  // namespace server
