/*
 * Reads and writes numbers byte by byte, so the host's byte order and alignment play no part.
 * Nothing is checked: the caller must have 2, 3 or 4 bytes at `p`.
 */
#pragma once
// Handheld numbers are big-endian and may sit at any offset.
#include <cstdint>

namespace palm {

inline std::uint16_t GetU16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t GetU24(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}
// Each byte is widened before shifting; as a plain int, 0x80 shifted by 24 would reach the sign
// bit.
inline std::uint32_t GetU32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

inline void PutU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
// The top byte is dropped: 0x12345678 is stored as 34 56 78.
inline void PutU24(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 16);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v);
}
inline void PutU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

}  // namespace palm
