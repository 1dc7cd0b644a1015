#pragma once
// The rows of a table encoded as handheld records: the download encodes
// every row once, before it touches the handheld, and writes the records
// from here.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/byte_chunks.h"

namespace conduit {

class EncodedRows {
public:
  void Add(std::span<const unsigned char> record) { records_.push_back(bytes_.Store(record)); }
  std::size_t Count() const { return records_.size(); }
  std::span<const unsigned char> At(std::size_t index) const { return records_[index]; }

private:
  platform::ByteChunks bytes_;
  std::vector<std::span<const unsigned char>> records_;
};

}  // namespace conduit
