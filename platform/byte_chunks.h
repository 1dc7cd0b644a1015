#pragma once
// Many small byte strings kept in large chunks: a copy stays where it was
// put until Clear, so callers hold plain spans to it, and storing many
// costs neither an allocation each nor the copying of a growing block.
#include <cstddef>
#include <span>
#include <vector>

namespace platform {

class ByteChunks {
public:
  // A copy of `bytes`, valid until Clear or the end of the store.
  std::span<const unsigned char> Store(std::span<const unsigned char> bytes);
  void Clear() { chunks_.clear(); }

private:
  static constexpr std::size_t kChunkSize = 64 * 1024;
  std::vector<std::vector<unsigned char>> chunks_;  // each filled within the capacity it was given
};

}  // namespace platform
