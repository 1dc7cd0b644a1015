#pragma once
// The dBase III/IV table file, as both deliverables and the office software
// read and write it. All numbers little-endian.
//
// Header, 32 bytes at offset 0:
//   0   1  version: 0x03 (no memo file)
//   1   3  date of last update: year - 1900, month, day
//   4   4  record count (slots, deleted ones included)
//   8   2  header length: 32 + 32 * fields + 1
//  10   2  record length: 1 + sum of field widths
//  12  17  zero
//  29   1  language-driver ID
//  30   2  zero
// Field descriptors, 32 bytes each, from offset 32:
//   0  11  name, ASCII, zero-padded (no terminator when 11 long)
//  11   1  type letter C, N, F, D, L
//  12   4  zero
//  16   1  width
//  17   1  decimals
//  18  14  zero
// then 0x0D. Records start at the header length: a deletion flag (0x20 live,
// 0x2A deleted) and the fields back to back. The byte 0x1A ends the file.
#include <cstdint>
#include <string>

namespace tables {

inline constexpr int kHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr unsigned char kVersionNoMemo = 0x03;
inline constexpr char kHeaderTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';

struct DbfHeader {
  std::uint8_t version = kVersionNoMemo;
  std::uint8_t year = 0;  // since 1900
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  std::uint8_t languageDriver = 0;
};

void WriteHeader(const DbfHeader& header, char* out);  // 32 bytes
DbfHeader ReadHeader(const char* in);                 // 32 bytes
// Sets the date of last update to today.
void StampToday(DbfHeader& header);

struct DbfDescriptor {
  std::string name;
  char type = 'C';
  std::uint8_t width = 0;
  std::uint8_t decimals = 0;
};

void WriteDescriptor(const DbfDescriptor& field, char* out);  // 32 bytes
DbfDescriptor ReadDescriptor(const char* in);                 // 32 bytes

}  // namespace tables
