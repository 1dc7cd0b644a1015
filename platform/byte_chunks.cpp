#include "platform/byte_chunks.h"

#include <algorithm>

namespace platform {

std::span<const unsigned char> ByteChunks::Store(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return {};
  if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < bytes.size())
    chunks_.emplace_back().reserve(std::max(kChunkSize, bytes.size()));
  std::vector<unsigned char>& chunk = chunks_.back();
  const std::size_t at = chunk.size();
  chunk.insert(chunk.end(), bytes.begin(), bytes.end());  // within its capacity: nothing moves
  return std::span<const unsigned char>(chunk).subspan(at, bytes.size());
}

}  // namespace platform
