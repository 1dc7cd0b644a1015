#pragma once
// What the conduit tells the HotSync Manager about itself: its name, its
// version and the few facts GetConduitInfo answers.
#include <cstdint>
#include <string_view>

namespace conduit {

// "Вентара" in Windows-1251: seven bytes, whatever the host's code page.
inline constexpr std::string_view kConduitName = "\xC2\xE5\xED\xF2\xE0\xF0\xE0";
inline constexpr std::uint32_t kConduitVersion = 0x0102;

// Results of GetConduitInfo.
inline constexpr std::int32_t kInfoOk = 0;
inline constexpr std::int32_t kInfoUnknownType = 0x1070;
inline constexpr std::int32_t kInfoNoOutput = 0x1071;
inline constexpr std::int32_t kInfoBadSize = 0x1073;
inline constexpr std::int32_t kInfoNoInput = 0x1074;
inline constexpr std::int32_t kInfoBadInput = 0x1075;
inline constexpr std::int32_t kInfoNoSize = 0x1077;

// Info types: the name, and two that each ask for a 32-bit value.
inline constexpr std::int32_t kInfoName = 0;
inline constexpr std::int32_t kInfoValue1 = 1;
inline constexpr std::int32_t kInfoValue2 = 2;
inline constexpr std::uint32_t kInfoValue1Answer = 0x10000000;
inline constexpr std::uint32_t kInfoValue2Answer = 1;

// The input of the name question begins with these two members.
inline constexpr std::uint32_t kNameInputVersion = 1;
inline constexpr std::uint32_t kNameInputSize = 80;

// Fills all `size` bytes with zeros, then copies at most size - 1 bytes of
// the name. A size of 0 (or no buffer) writes nothing.
void CopyConduitName(char* buffer, std::uint32_t size);

// The whole answer of GetConduitInfo; `outputSize` is read, never changed.
std::int32_t ConduitInfo(std::int32_t infoType, const void* input, void* output, const std::uint32_t* outputSize);

}  // namespace conduit
