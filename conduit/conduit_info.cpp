/*
 * Answers questions about the conduit, one info type per call. ConduitInfo checks the two pointers
 * first and then what the type itself requires, and it writes to the output only when all of that
 * holds. The name is written by CopyConduitName.
 */
#include "conduit/conduit_info.h"

#include <algorithm>
#include <cstring>

namespace conduit {

void CopyConduitName(char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return;
  std::memset(buffer, 0, size);
  // A size of 8 holds the seven-byte name and its zero; a size of 5 cuts it to four bytes.
  std::memcpy(buffer, kConduitName.data(), std::min<std::size_t>(size - 1, kConduitName.size()));
}

std::int32_t ConduitInfo(std::int32_t infoType, const void* input, void* output, const std::uint32_t* outputSize) {
  if (!output) return kInfoNoOutput;
  if (!outputSize) return kInfoNoSize;
  switch (infoType) {
    case kInfoName: {
      if (!input) return kInfoNoInput;
      // The input is the caller's record; only its first two members are ours to read.
      std::uint32_t head[2];
      std::memcpy(head, input, sizeof head);
      if (head[0] != kNameInputVersion || head[1] != kNameInputSize) return kInfoBadInput;
      CopyConduitName(static_cast<char*>(output), *outputSize);
      return kInfoOk;
    }
    case kInfoValue1:
    case kInfoValue2: {
      if (*outputSize != sizeof(std::uint32_t)) return kInfoBadSize;
      const std::uint32_t answer = infoType == kInfoValue1 ? kInfoValue1Answer : kInfoValue2Answer;
      std::memcpy(output, &answer, sizeof answer);
      return kInfoOk;
    }
    default:
      return kInfoUnknownType;
  }
}

}  // namespace conduit
