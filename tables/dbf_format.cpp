/*
 * Translates table headers and field descriptors between structures and their 32-byte records.
 * Numbers are put together byte by byte, so the result does not depend on the machine's byte order
 * or structure padding. The functions work on the caller's buffer and do no file access;
 * StampToday changes only the structure, so it must run before WriteHeader for the date to be
 * stored.
 */
#include "tables/dbf_format.h"

#include <cstring>

#include "platform/local_time.h"

namespace tables {
namespace {

void Put16(char* out, std::uint16_t v) {
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>(v >> 8);
}

void Put32(char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint16_t Get16(const char* in) {
  // Without the unsigned casts a byte from 0x80 up could be sign-extended and fill the high bits
  // with ones.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8);
}

std::uint32_t Get32(const char* in) {
  std::uint32_t v = 0;
  // Starts at the highest byte: 10 27 00 00 in hexadecimal gives 0x2710, which is 10000.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(in[i]);
  return v;
}

}  // namespace

void WriteHeader(const DbfHeader& header, char* out) {
  // Clears the reserved bytes too, which are not set below.
  std::memset(out, 0, kHeaderSize);
  out[0] = static_cast<char>(header.version);
  out[1] = static_cast<char>(header.year);
  out[2] = static_cast<char>(header.month);
  out[3] = static_cast<char>(header.day);
  Put32(out + 4, header.recordCount);
  Put16(out + 8, header.headerLength);
  Put16(out + 10, header.recordLength);
  out[29] = static_cast<char>(header.languageDriver);
}

DbfHeader ReadHeader(const char* in) {
  DbfHeader header;
  header.version = static_cast<std::uint8_t>(in[0]);
  header.year = static_cast<std::uint8_t>(in[1]);
  header.month = static_cast<std::uint8_t>(in[2]);
  header.day = static_cast<std::uint8_t>(in[3]);
  header.recordCount = Get32(in + 4);
  header.headerLength = Get16(in + 8);
  header.recordLength = Get16(in + 10);
  header.languageDriver = static_cast<std::uint8_t>(in[29]);
  return header;
}

void StampToday(DbfHeader& header) {
  platform::LocalDateTime now = platform::NowLocal();
  header.year = static_cast<std::uint8_t>(now.year - 1900);
  header.month = static_cast<std::uint8_t>(now.month);
  header.day = static_cast<std::uint8_t>(now.day);
}

void WriteDescriptor(const DbfDescriptor& field, char* out) {
  std::memset(out, 0, kDescriptorSize);
  // A longer name is cut to 11 bytes; a shorter one keeps the zeros from memset as padding.
  std::memcpy(out, field.name.data(), field.name.size() < 11 ? field.name.size() : 11);
  out[11] = field.type;
  out[16] = static_cast<char>(field.width);
  out[17] = static_cast<char>(field.decimals);
}

DbfDescriptor ReadDescriptor(const char* in) {
  DbfDescriptor field;
  size_t length = 0;
  while (length < 11 && in[length] != 0) ++length;
  field.name.assign(in, length);
  field.type = in[11];
  field.width = static_cast<std::uint8_t>(in[16]);
  field.decimals = static_cast<std::uint8_t>(in[17]);
  return field;
}

}  // namespace tables
