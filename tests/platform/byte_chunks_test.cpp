// Byte strings stored in chunks stay where they were put, whatever is
// stored after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/byte_chunks.h"

namespace {

std::vector<unsigned char> Bytes(std::size_t size, int seed) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed * 31 + i);
  return bytes;
}

TEST(ByteChunks, EveryStoredCopyKeepsItsPlaceAndBytes) {
  // Small ones that fill several chunks, one larger than a chunk, an empty one.
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 3000; ++i) sizes.push_back(static_cast<std::size_t>(1 + i % 97));
  sizes.insert(sizes.begin() + 1500, 200 * 1024);
  sizes.insert(sizes.begin() + 10, 0);

  platform::ByteChunks chunks;
  std::vector<std::vector<unsigned char>> originals;
  std::vector<std::span<const unsigned char>> stored;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    originals.push_back(Bytes(sizes[k], static_cast<int>(k)));
    stored.push_back(chunks.Store(originals.back()));
    if (sizes[k] > 0) {
      ASSERT_NE(static_cast<const void*>(stored.back().data()), static_cast<const void*>(originals.back().data()));
    }
  }
  for (std::size_t k = 0; k < sizes.size(); ++k)
    EXPECT_EQ(std::vector<unsigned char>(stored[k].begin(), stored[k].end()), originals[k]) << "string " << k;
}

}  // namespace
