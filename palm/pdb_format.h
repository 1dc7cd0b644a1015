#pragma once
// One Palm record database as it is stored in a .pdb file, and the reading
// and writing of those bytes. The file layout (big-endian throughout):
//
//   Offset  Size  Field
//   0       32    name, zero-terminated (1 to 31 bytes of text)
//   32      2     attributes (0x0001 resource database, 0x0008 backup, ...)
//   34      2     version
//   36      4     creation date      seconds since 1904-01-01 00:00,
//   40      4     modification date  handheld local time
//   44      4     backup date
//   48      4     modification number
//   52      4     appInfo block offset (0: none)
//   56      4     sortInfo block offset (0: none)
//   60      4     type
//   64      4     creator
//   68      4     unique-ID seed
//   72      4     next record list id (0: the list below is the only one)
//   76      2     record count n
//   78      8*n   record entries:  +0 offset of the record's data (4)
//                                  +4 attributes (1): 0x80 delete, 0x40 dirty,
//                                     0x20 busy, 0x10 secret, low 4 bits category
//                                  +5 unique ID (3)
//   78+8n   2     two zero bytes
//   then          appInfo block, sortInfo block, then the records in entry
//                 order; each block ends where the next one starts, the last
//                 record at the end of the file.
//
// The reader checks every offset and count against the bytes it was given
// and names the failed check in EPdbCorrupt.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"

namespace palm {

class EPdbCorrupt : public Exception {
public:
  using Exception::Exception;
};

inline constexpr std::size_t kPdbHeaderSize = 78;
inline constexpr std::size_t kPdbEntrySize = 8;
inline constexpr std::size_t kPdbMaxNameLength = 31;
inline constexpr std::size_t kPdbMaxRecords = 0xFFFF;
inline constexpr std::uint32_t kPdbMaxUniqueId = 0xFFFFFF;

inline constexpr std::uint16_t kPdbResourceDatabase = 0x0001;
inline constexpr std::uint16_t kPdbBackup = 0x0008;

inline constexpr std::uint8_t kRecordDelete = 0x80;
inline constexpr std::uint8_t kRecordDirty = 0x40;
inline constexpr std::uint8_t kRecordBusy = 0x20;
inline constexpr std::uint8_t kRecordSecret = 0x10;
inline constexpr std::uint8_t kRecordCategoryMask = 0x0F;

struct PdbRecord {
  std::uint8_t attributes = 0;  // flag bits and category, as stored
  std::uint32_t uniqueId = 0;   // 24 bits
  std::vector<unsigned char> data;

  friend bool operator==(const PdbRecord&, const PdbRecord&) = default;
};

struct PdbDatabase {
  std::string name;  // bytes in the PC's ANSI code page
  std::uint16_t attributes = 0;
  std::uint16_t version = 0;
  std::uint32_t creationDate = 0;
  std::uint32_t modificationDate = 0;
  std::uint32_t backupDate = 0;
  std::uint32_t modificationNumber = 0;
  std::uint32_t type = 0;
  std::uint32_t creator = 0;
  std::uint32_t uniqueIdSeed = 0;
  std::vector<unsigned char> appInfo;
  std::vector<unsigned char> sortInfo;
  std::vector<PdbRecord> records;

  friend bool operator==(const PdbDatabase&, const PdbDatabase&) = default;
};

// A record whose bytes stay where they are: for a reader that keeps the
// database's bytes in one block instead of a vector per record.
struct PdbRecordView {
  std::uint8_t attributes = 0;
  std::uint32_t uniqueId = 0;
  std::span<const unsigned char> data;
};

// Throws EPdbCorrupt naming the first check the bytes fail.
PdbDatabase ParsePdb(std::span<const unsigned char> bytes);
// The same checks; the records go to `records` as views into `bytes`, and
// the database returned has no records of its own.
PdbDatabase ParsePdbRecordViews(std::span<const unsigned char> bytes, std::vector<PdbRecordView>& records);

// Throws Exception when the database cannot be stored in the format (name
// length, record count, unique IDs wider than 24 bits).
std::vector<unsigned char> SerializePdb(const PdbDatabase& database);
// The same with `records` in place of the database's own records.
std::vector<unsigned char> SerializePdb(const PdbDatabase& database, std::span<const PdbRecordView> records);
// The same into `out`, reusing the room it has.
void SerializePdb(const PdbDatabase& database, std::span<const PdbRecordView> records, std::vector<unsigned char>& out);

// "TRvk" <-> 0x5452766B: the first character in the highest byte.
std::uint32_t FourCharCode(std::string_view text);
std::string FourCharText(std::uint32_t code);

}  // namespace palm
