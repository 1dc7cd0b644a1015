// The .pdb reader and writer: exact layout, round trips, and files whose
// bytes disagree with their own offsets and counts.
#include <gtest/gtest.h>

#include "palm/big_endian.h"
#include "palm/palm_clock.h"
#include "palm/pdb_format.h"
#include "tests/palm/handheld_fixture.h"

using namespace palm;
using palm_testing::Bytes;
using palm_testing::Record;

namespace {

// Both helpers put the highest byte first: U16(0x0102) gives the bytes 01 02. The cast to char
// keeps the low eight bits of each shifted value.
std::string U16(std::uint16_t v) { return {char(v >> 8), char(v)}; }
std::string U32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The span only views the string's bytes, so the string has to live until ParsePdb returns.
PdbDatabase ParseText(const std::string& bytes) {
  return ParsePdb(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}
std::string SerializeText(const PdbDatabase& db) { return palm_testing::Text(SerializePdb(db)); }

// Both patches replace as many bytes as they write, so the file size and the position of
// everything else stay as they were.
void PatchU16(std::string& bytes, std::size_t at, std::uint16_t v) { bytes.replace(at, 2, U16(v)); }
void PatchU32(std::string& bytes, std::size_t at, std::uint32_t v) { bytes.replace(at, 4, U32(v)); }

// The expected bytes are put together by hand and used both ways, so a mistake that the reader and
// writer share cannot cancel itself out as it could in a round trip.
TEST(PdbFormat, WritesTheStandardLayout) {
  PdbDatabase db;
  db.name = "Ab";
  db.attributes = kPdbBackup;
  db.version = 1;
  db.creationDate = 0x01020304;
  db.modificationDate = 0x05060708;
  db.backupDate = 0x090A0B0C;
  db.modificationNumber = 7;
  db.type = FourCharCode("DATA");
  db.creator = FourCharCode("TRvk");
  db.uniqueIdSeed = 2;
  db.records = {Record("xy", 1, kRecordDirty | 2), Record("z", 0x0A0B0C)};

  // The name field is always 32 bytes, here two letters and 30 zeros.
  std::string expected = "Ab" + std::string(30, '\0');
  expected += U16(0x0008) + U16(1) + U32(0x01020304) + U32(0x05060708) + U32(0x090A0B0C) + U32(7);
  expected += U32(0) + U32(0);  // no appInfo, no sortInfo
  expected += "DATA" "TRvk" + U32(2);
  expected += U32(0) + U16(2);  // the only record list, two records
  // Each entry has a four-byte offset, one attribute byte and a three-byte unique ID. The header
  // takes 78 bytes, two entries bring it to 94 and two zero bytes to 96, where the first record
  // starts. That record is two bytes long, so the second starts at 98.
  expected += U32(96) + "\x42" + std::string("\0\0\x01", 3);
  expected += U32(98) + std::string("\0", 1) + "\x0A\x0B\x0C";
  expected += std::string(2, '\0') + "xy" + "z";

  EXPECT_EQ(SerializeText(db), expected);
  EXPECT_EQ(ParseText(expected), db);
}

TEST(PdbFormat, DatabasesSurviveWritingAndReading) {
  PdbDatabase full;
  full.name = "TRvk_Client";
  full.attributes = kPdbBackup | 0x0100;
  full.version = 3;
  // Dates above 2147483647 would turn negative if they passed through a signed 32-bit value.
  full.creationDate = 3000000000u;
  full.modificationDate = 3000000100u;
  full.backupDate = 1;
  full.modificationNumber = 42;
  full.type = FourCharCode("TRvk");
  full.creator = FourCharCode("TRvk");
  full.uniqueIdSeed = 0x800000;
  full.appInfo = Bytes("categories");
  full.sortInfo = Bytes("order");
  // The first record has the largest ID that fits in 24 bits and data with a zero byte. The empty
  // record in the middle shares its offset with the record after it.
  full.records = {Record(std::string("\0\x01\xFF", 3), 0xFFFFFF, kRecordSecret | 5),
                  Record("", 2, kRecordDelete), Record(std::string(2000, 'x'), 3)};

  // With sortInfo but no appInfo, the reader must cope with a zero appInfo offset in front of a
  // real sortInfo offset.
  PdbDatabase sortOnly = palm_testing::Database("S", {Record("a", 1)});
  sortOnly.sortInfo = Bytes("s");

  // The 31-character name is the longest that leaves room for its terminating zero, and its record
  // shows that the unique ID 0 is accepted.
  const PdbDatabase cases[] = {full, palm_testing::Database("Empty"), sortOnly,
                               palm_testing::Database(std::string(31, 'n'), {Record("one", 0)})};
  for (const PdbDatabase& db : cases) EXPECT_EQ(ParseText(SerializeText(db)), db) << db.name;
}

TEST(PdbFormat, LastRecordMayBeEmpty) {
  // The entries end at 94, the data starts at 96 and "abc" ends at 99, so the empty record's
  // offset equals the file size. The reader must accept that and refuse only offsets beyond it.
  std::string bytes = SerializeText(palm_testing::Database("E", {Record("abc", 1), Record("", 2)}));
  PdbDatabase db = ParseText(bytes);
  ASSERT_EQ(db.records.size(), 2u);
  EXPECT_EQ(palm_testing::Text(db.records[0].data), "abc");
  EXPECT_TRUE(db.records[1].data.empty());
}

class PdbCorrupt : public ::testing::Test {
protected:
  // Header 78, three entries to 102, two zero bytes, appInfo at 104 (2 bytes),
  // records at 106 (4 bytes), 110 (2) and 112 (6); 118 bytes in all.
  static std::string Good() {
    PdbDatabase db = palm_testing::Database("Good", {Record("AAAA", 1), Record("BB", 2), Record("CCCCCC", 3)});
    db.appInfo = Bytes("IN");
    return SerializeText(db);
  }
  // Position of entry i in the file: Entry(1) is 78 + 8 = 86. The record's offset comes first in
  // the entry.
  static std::size_t Entry(std::size_t i) { return kPdbHeaderSize + i * kPdbEntrySize; }
};

TEST(PdbUniqueIds, TheFirstRecordToRepeatAnIdIsNamedWithTheRecordThatHadItFirst) {
  struct Case {
    std::vector<std::uint32_t> ids;
    std::string message;  // empty: read without complaint
  };
  const Case cases[] = {
      {{1, 2, 3}, ""},
      {{0, 0, 4}, ""},  // 0 is no ID
      {{5, 3, 5, 3}, "record 2 repeats the unique ID 5 of record 0"},
      {{3, 5, 5, 3}, "record 2 repeats the unique ID 5 of record 1"},
      {{7, 3, 9, 3, 7}, "record 3 repeats the unique ID 3 of record 1"},
      {{8, 8, 8}, "record 1 repeats the unique ID 8 of record 0"},
      {{2, 9, 1, 4, 1, 2}, "record 4 repeats the unique ID 1 of record 2"},
  };
  for (const Case& c : cases) {
    std::vector<PdbRecord> records;
    for (std::uint32_t id : c.ids) records.push_back(Record("r", id));
    const std::vector<unsigned char> bytes = SerializePdb(palm_testing::Database("Ids", records));
    std::vector<PdbRecordView> views;
    for (int way = 0; way < 2; ++way) {
      try {
        if (way == 0) ParsePdb(bytes);
        else ParsePdbRecordViews(bytes, views);
        EXPECT_EQ(c.message, "") << c.message;
      } catch (const EPdbCorrupt& e) {
        EXPECT_EQ(std::string(e.what()), "Palm database corrupt: " + c.message);
      }
    }
  }
}

TEST(PdbRecordViews, ReadAndWriteTheSameBytesAsTheCopyingForms) {
  PdbDatabase db = palm_testing::Database("Views", {Record("AAAA", 1), Record("", 2, 0x45), Record("CCCCCC", 3)});
  db.appInfo = Bytes("IN");
  db.sortInfo = Bytes("SORT");
  const std::vector<unsigned char> bytes = SerializePdb(db);

  std::vector<PdbRecordView> views;
  PdbDatabase header = ParsePdbRecordViews(bytes, views);
  EXPECT_TRUE(header.records.empty());
  ASSERT_EQ(views.size(), db.records.size());
  for (std::size_t i = 0; i < views.size(); ++i) {
    EXPECT_EQ(views[i].attributes, db.records[i].attributes);
    EXPECT_EQ(views[i].uniqueId, db.records[i].uniqueId);
    EXPECT_EQ(std::vector<unsigned char>(views[i].data.begin(), views[i].data.end()), db.records[i].data);
  }
  header.records = db.records;
  EXPECT_EQ(header, db);
  EXPECT_EQ(SerializePdb(header, views), bytes);
}

TEST_F(PdbCorrupt, EveryBrokenOffsetOrCountIsNamed) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const std::string good = Good();
  // The offsets and sizes in the cases below hold only for this exact layout, so a changed layout
  // stops the test here.
  ASSERT_EQ(good.size(), 118u);
  // Each call patches a fresh copy, so a case carries only its own damage.
  auto patched = [&](auto patch) {
    std::string bytes = good;
    patch(bytes);
    return bytes;
  };
  // The patched header positions are 32 for the attributes, 52 for appInfo, 56 for sortInfo, 72
  // for the next record list and 76 for the record count. A count of 100 needs 78 + 100 * 8 = 878
  // bytes. Byte 7 of an entry is the lowest byte of its unique ID, so setting it to 1 in entry 2
  // turns ID 3 into the ID of record 0.
  const Case cases[] = {
      {"empty file", "", "header cut short (file size 0, the header needs 78)"},
      {"short header", good.substr(0, 77), "header cut short (file size 77, the header needs 78)"},
      {"name without its zero", patched([](std::string& b) { b.replace(0, 32, std::string(32, 'N')); }),
       "name not terminated within its 32 bytes"},
      {"empty name", patched([](std::string& b) { b[0] = '\0'; }), "name empty"},
      {"resource database", patched([](std::string& b) { PatchU16(b, 32, kPdbResourceDatabase); }),
       "resource database, not a record database"},
      {"chained record list", patched([](std::string& b) { PatchU32(b, 72, 7); }),
       "record list continues in another list (id 7)"},
      {"count past the file", patched([](std::string& b) { PatchU16(b, 76, 100); }),
       "record count past the end of the file (100 records need 878 bytes, file size 118)"},
      {"record entries cut off", good.substr(0, 90),
       "record count past the end of the file (3 records need 102 bytes, file size 90)"},
      {"record offset past the file", patched([&](std::string& b) { PatchU32(b, Entry(1), 119); }),
       "record 1 starts past the end of the file (offset 119, file size 118)"},
      {"record offset inside the header", patched([&](std::string& b) { PatchU32(b, Entry(0), 90); }),
       "record 0 starts inside the header (offset 90, record list ends at 102)"},
      {"offsets not ascending", patched([&](std::string& b) { PatchU32(b, Entry(2), 108); }),
       "record 2 starts before the block in front of it (offset 108 < 110)"},
      {"record before the appInfo block", patched([&](std::string& b) { PatchU32(b, Entry(0), 103); }),
       "record 0 starts before the block in front of it (offset 103 < 104)"},
      {"appInfo past the file", patched([](std::string& b) { PatchU32(b, 52, 200); }),
       "appInfo block starts past the end of the file (offset 200, file size 118)"},
      {"appInfo inside the header", patched([](std::string& b) { PatchU32(b, 52, 20); }),
       "appInfo block starts inside the header (offset 20, record list ends at 102)"},
      {"sortInfo before appInfo", patched([](std::string& b) { PatchU32(b, 56, 103); }),
       "sortInfo block starts before the appInfo block (103 < 104)"},
      {"repeated unique ID", patched([&](std::string& b) { b[Entry(2) + 7] = 1; }),
       "record 2 repeats the unique ID 1 of record 0"},
  };
  for (const Case& c : cases) {
    try {
      ParseText(c.bytes);
      ADD_FAILURE() << c.what << ": read without complaint";
    } catch (const EPdbCorrupt& e) {
      // The whole message is compared, so changing a wording or a number in the reader means
      // changing the case too.
      EXPECT_EQ(std::string(e.what()), "Palm database corrupt: " + c.message) << c.what;
    }
  }
}

TEST(PdbFormat, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    PdbDatabase db;
  };
  // One more than 0xFFFFFF, the largest value the three ID bytes can hold.
  PdbDatabase wideId = palm_testing::Database("W", {Record("a", 0x1000000)});
  PdbDatabase resource = palm_testing::Database("R");
  resource.attributes = kPdbResourceDatabase;
  PdbDatabase tooMany = palm_testing::Database("M");
  tooMany.records.resize(kPdbMaxRecords + 1);
  // A 32-byte name would fill its field and leave no terminating zero, and a zero byte inside a
  // name would end it early when read back, "a\0b" becoming "a".
  const Case cases[] = {
      {"empty name", palm_testing::Database("")},
      {"name of 32 bytes", palm_testing::Database(std::string(32, 'n'))},
      {"name with a zero byte", palm_testing::Database(std::string("a\0b", 3))},
      {"unique ID over 24 bits", wideId},
      {"resource database", resource},
      {"more records than the count holds", tooMany},
  };
  for (const Case& c : cases) EXPECT_THROW(SerializePdb(c.db), Exception) << c.what;
}

TEST(PdbFormat, FourCharacterCodesPutTheFirstCharacterHighest) {
  // T is 0x54, R 0x52, v 0x76 and k 0x6B, read from the highest byte down. The code must have four
  // characters, so "TRv" is refused and not padded.
  EXPECT_EQ(FourCharCode("TRvk"), 0x5452766Bu);
  EXPECT_EQ(FourCharText(0x5452766Bu), "TRvk");
  EXPECT_THROW(FourCharCode("TRv"), Exception);
}

TEST(PalmClock, CountsSecondsFrom1904) {
  struct Case {
    platform::LocalDateTime time;
    std::uint32_t seconds;
  };
  // January and February 1904 have 31 + 29 = 60 days. From 1904 to 1970 there are 66 years with 17
  // leap days, 24107 days or 2082844800 seconds. The last case is the final second that 32 bits
  // can count.
  const Case cases[] = {
      {{1904, 1, 1, 0, 0, 0, 0}, 0},
      {{1904, 3, 1, 0, 0, 1, 0}, 60 * 86400 + 1},  // 1904 is a leap year
      {{1970, 1, 1, 0, 0, 0, 0}, 2082844800u},
      {{2026, 12, 21, 16, 26, 7, 0}, 3880715167u},
      {{2040, 2, 6, 6, 28, 15, 0}, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PalmSecondsFrom(c.time), c.seconds) << FormatDateTime(c.time);
    // The way back is compared as formatted text.
    EXPECT_EQ(FormatDateTime(LocalDateTimeFromPalmSeconds(c.seconds)), FormatDateTime(c.time));
  }
  // Times outside the range are held at its ends. Plain 32-bit arithmetic would wrap, turning the
  // second before the start into 0xFFFFFFFF and the second after the end into 0.
  EXPECT_EQ(PalmSecondsFrom({1903, 12, 31, 23, 59, 59, 0}), 0u);
  EXPECT_EQ(PalmSecondsFrom({2040, 2, 6, 6, 28, 16, 0}), 0xFFFFFFFFu);
}

}  // namespace
