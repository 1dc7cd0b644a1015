#include "palm/pdb_format.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "palm/big_endian.h"

namespace palm {

namespace {

[[noreturn]] void Corrupt(const std::string& check) { throw EPdbCorrupt("Palm database corrupt: " + check); }

std::string Number(std::uint64_t value) { return std::to_string(value); }

// Where a block that starts at `offset` ends: at the next block that starts
// after the header and record list, or at the end of the file.
struct Layout {
  std::uint64_t listEnd;
  std::uint64_t fileSize;
};

void CheckBlockOffset(const char* block, std::uint32_t offset, const Layout& layout) {
  if (offset < layout.listEnd)
    Corrupt(std::string(block) + " block starts inside the header (offset " + Number(offset) + ", record list ends at " +
            Number(layout.listEnd) + ")");
  if (offset > layout.fileSize)
    Corrupt(std::string(block) + " block starts past the end of the file (offset " + Number(offset) + ", file size " +
            Number(layout.fileSize) + ")");
}

// What the header says of the rest of the file.
struct HeaderCounts {
  std::uint32_t appInfoOffset;
  std::uint32_t sortInfoOffset;
  std::uint16_t records;
};

// The fixed header into `db`: checks that the file holds all of it, that the
// name has 1 to 31 bytes, and that this is a record database whose records
// are all in this one list.
HeaderCounts ReadRecordDatabaseHeader(std::span<const unsigned char> bytes, PdbDatabase& db) {
  const std::uint64_t size = bytes.size();
  if (size < kPdbHeaderSize)
    Corrupt("header cut short (file size " + Number(size) + ", the header needs " + Number(kPdbHeaderSize) + ")");
  const unsigned char* p = bytes.data();

  const unsigned char* nameEnd = std::find(p, p + 32, 0);
  if (nameEnd == p + 32) Corrupt("name not terminated within its 32 bytes");
  if (nameEnd == p) Corrupt("name empty");
  db.name.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(nameEnd - p));

  db.attributes = GetU16(p + 32);
  db.version = GetU16(p + 34);
  db.creationDate = GetU32(p + 36);
  db.modificationDate = GetU32(p + 40);
  db.backupDate = GetU32(p + 44);
  db.modificationNumber = GetU32(p + 48);
  const HeaderCounts counts{GetU32(p + 52), GetU32(p + 56), GetU16(p + 76)};
  db.type = GetU32(p + 60);
  db.creator = GetU32(p + 64);
  db.uniqueIdSeed = GetU32(p + 68);
  const std::uint32_t nextListId = GetU32(p + 72);

  if (db.attributes & kPdbResourceDatabase) Corrupt("resource database, not a record database");
  if (nextListId != 0) Corrupt("record list continues in another list (id " + Number(nextListId) + ")");
  return counts;
}

// The first record (by position in the list) whose unique ID an earlier
// record has, and that earlier record; 0 is no ID. The list must fit in
// the bytes.
struct RepeatedId {
  std::size_t record = SIZE_MAX;  // none
  std::size_t first = 0;
};

RepeatedId FirstRepeatedId(const unsigned char* p, std::uint16_t count) {
  // By ID, then by position: a repeated ID's first two entries are neighbours.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ids;
  ids.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    if (std::uint32_t id = GetU24(p + kPdbHeaderSize + i * kPdbEntrySize + 5)) ids.emplace_back(id, i);
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  RepeatedId repeat;
  for (std::size_t k = 1; k < ids.size(); ++k)
    if (ids[k].first == ids[k - 1].first && (k < 2 || ids[k - 2].first != ids[k].first) && ids[k].second < repeat.record)
      repeat = RepeatedId{ids[k].second, ids[k - 1].second};
  return repeat;
}

// The record entries into `db`'s records, all but their data: checks that
// the list fits in the file, that every block starts after the list, within
// the file and not before the block in front of it, and that no unique ID
// is given twice. Returns the offset of every block in file order and the
// file's size last, so that each block ends where the next one starts.
std::vector<std::uint64_t> ReadBlockStartsInFileOrder(std::span<const unsigned char> bytes, const HeaderCounts& counts,
                                                      PdbDatabase& db) {
  const std::uint64_t size = bytes.size();
  const unsigned char* p = bytes.data();
  const std::uint16_t count = counts.records;
  const Layout layout{kPdbHeaderSize + std::uint64_t{count} * kPdbEntrySize, size};
  if (layout.listEnd > size)
    Corrupt("record count past the end of the file (" + Number(count) + " records need " + Number(layout.listEnd) +
            " bytes, file size " + Number(size) + ")");

  std::vector<std::uint64_t> starts;
  starts.reserve(std::size_t{count} + 3);
  if (counts.appInfoOffset != 0) {
    CheckBlockOffset("appInfo", counts.appInfoOffset, layout);
    starts.push_back(counts.appInfoOffset);
  }
  if (counts.sortInfoOffset != 0) {
    CheckBlockOffset("sortInfo", counts.sortInfoOffset, layout);
    if (counts.appInfoOffset != 0 && counts.sortInfoOffset < counts.appInfoOffset)
      Corrupt("sortInfo block starts before the appInfo block (" + Number(counts.sortInfoOffset) + " < " +
              Number(counts.appInfoOffset) + ")");
    starts.push_back(counts.sortInfoOffset);
  }

  const RepeatedId repeat = FirstRepeatedId(p, count);
  db.records.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = p + kPdbHeaderSize + i * kPdbEntrySize;
    const std::uint32_t offset = GetU32(entry);
    auto which = [i] { return "record " + Number(i); };
    if (offset < layout.listEnd)
      Corrupt(which() + " starts inside the header (offset " + Number(offset) + ", record list ends at " +
              Number(layout.listEnd) + ")");
    if (offset > size)
      Corrupt(which() + " starts past the end of the file (offset " + Number(offset) + ", file size " +
              Number(size) + ")");
    if (!starts.empty() && offset < starts.back())
      Corrupt(which() + " starts before the block in front of it (offset " + Number(offset) + " < " +
              Number(starts.back()) + ")");
    starts.push_back(offset);

    PdbRecord& record = db.records[i];
    record.attributes = entry[4];
    record.uniqueId = GetU24(entry + 5);
    if (i == repeat.record)
      Corrupt(which() + " repeats the unique ID " + Number(record.uniqueId) + " of record " + Number(repeat.first));
  }
  starts.push_back(size);
  return starts;
}

// The blocks' bytes into `db`, each from its start up to the next one; the
// starts are checked already, so this checks nothing.
void CopyBlocksUpToNextStart(std::span<const unsigned char> bytes, const HeaderCounts& counts,
                             const std::vector<std::uint64_t>& starts, PdbDatabase& db) {
  const unsigned char* p = bytes.data();
  auto block = [&](std::size_t k) {
    return std::vector<unsigned char>(p + starts[k], p + starts[k + 1]);
  };
  std::size_t k = 0;
  if (counts.appInfoOffset != 0) db.appInfo = block(k++);
  if (counts.sortInfoOffset != 0) db.sortInfo = block(k++);
  for (PdbRecord& record : db.records) record.data = block(k++);
}

}  // namespace

std::uint32_t FourCharCode(std::string_view text) {
  if (text.size() != 4) throw Exception("A type or creator has four characters, not \"" + std::string(text) + "\"");
  std::uint32_t code = 0;
  for (char c : text) code = (code << 8) | static_cast<unsigned char>(c);
  return code;
}

std::string FourCharText(std::uint32_t code) {
  std::string text(4, '\0');
  for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  return text;
}

PdbDatabase ParsePdb(std::span<const unsigned char> bytes) {
  PdbDatabase db;
  const HeaderCounts counts = ReadRecordDatabaseHeader(bytes, db);
  const std::vector<std::uint64_t> starts = ReadBlockStartsInFileOrder(bytes, counts, db);
  CopyBlocksUpToNextStart(bytes, counts, starts, db);
  return db;
}

PdbDatabase ParsePdbRecordViews(std::span<const unsigned char> bytes, std::vector<PdbRecordView>& records) {
  PdbDatabase db;
  const HeaderCounts counts = ReadRecordDatabaseHeader(bytes, db);
  const std::vector<std::uint64_t> starts = ReadBlockStartsInFileOrder(bytes, counts, db);
  std::vector<PdbRecord> entries = std::move(db.records);
  db.records.clear();
  CopyBlocksUpToNextStart(bytes, counts, starts, db);
  const std::size_t first = starts.size() - 1 - entries.size();
  records.clear();
  records.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    records.push_back(PdbRecordView{entries[i].attributes, entries[i].uniqueId,
                                    bytes.subspan(starts[first + i], starts[first + i + 1] - starts[first + i])});
  return db;
}

std::vector<unsigned char> SerializePdb(const PdbDatabase& db) {
  std::vector<PdbRecordView> records;
  records.reserve(db.records.size());
  for (const PdbRecord& r : db.records) records.push_back(PdbRecordView{r.attributes, r.uniqueId, r.data});
  return SerializePdb(db, records);
}

std::vector<unsigned char> SerializePdb(const PdbDatabase& db, std::span<const PdbRecordView> records) {
  std::vector<unsigned char> out;
  SerializePdb(db, records, out);
  return out;
}

void SerializePdb(const PdbDatabase& db, std::span<const PdbRecordView> records, std::vector<unsigned char>& out) {
  if (db.name.empty() || db.name.size() > kPdbMaxNameLength || db.name.find('\0') != std::string::npos)
    throw Exception("A database name has 1 to " + Number(kPdbMaxNameLength) + " bytes and no zero byte: \"" +
                    db.name + "\"");
  if (records.size() > kPdbMaxRecords)
    throw Exception("Database \"" + db.name + "\" has more than " + Number(kPdbMaxRecords) + " records");
  if (db.attributes & kPdbResourceDatabase)
    throw Exception("Database \"" + db.name + "\" is marked as a resource database");

  const std::uint64_t listEnd = kPdbHeaderSize + records.size() * kPdbEntrySize;
  std::uint64_t total = listEnd + 2 + db.appInfo.size() + db.sortInfo.size();
  for (const PdbRecordView& r : records) total += r.data.size();
  if (total > 0xFFFFFFFFu) throw Exception("Database \"" + db.name + "\" does not fit in a 4 GB file");

  out.assign(static_cast<std::size_t>(total), 0);
  unsigned char* p = out.data();
  std::copy(db.name.begin(), db.name.end(), p);
  PutU16(p + 32, db.attributes);
  PutU16(p + 34, db.version);
  PutU32(p + 36, db.creationDate);
  PutU32(p + 40, db.modificationDate);
  PutU32(p + 44, db.backupDate);
  PutU32(p + 48, db.modificationNumber);
  PutU32(p + 60, db.type);
  PutU32(p + 64, db.creator);
  PutU32(p + 68, db.uniqueIdSeed);
  PutU32(p + 72, 0);
  PutU16(p + 76, static_cast<std::uint16_t>(records.size()));

  std::uint32_t at = static_cast<std::uint32_t>(listEnd + 2);
  auto place = [&](std::span<const unsigned char> data) {
    std::copy(data.begin(), data.end(), p + at);
    std::uint32_t start = at;
    at += static_cast<std::uint32_t>(data.size());
    return start;
  };
  if (!db.appInfo.empty()) PutU32(p + 52, place(db.appInfo));
  if (!db.sortInfo.empty()) PutU32(p + 56, place(db.sortInfo));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PdbRecordView& r = records[i];
    if (r.uniqueId > kPdbMaxUniqueId)
      throw Exception("Record " + Number(i) + " of \"" + db.name + "\" has a unique ID wider than 24 bits");
    unsigned char* entry = p + kPdbHeaderSize + i * kPdbEntrySize;
    PutU32(entry, place(r.data));
    entry[4] = r.attributes;
    PutU24(entry + 5, r.uniqueId);
  }
}

}  // namespace palm
