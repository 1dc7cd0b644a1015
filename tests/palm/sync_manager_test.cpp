// The Sync Manager stand-in through its real library, on a simulated
// handheld in a temporary folder: what a conduit relies on, and what it
// must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/palm/handheld_fixture.h"
#include "tests/support/file_bytes.h"

using namespace palm;
using namespace palm_testing;

namespace {

constexpr std::uint8_t kRead = 0x90;       // read, private records shown
constexpr std::uint8_t kReadWrite = 0xD0;  // read and write, private records shown

class SyncManager : public HandheldTest {
protected:
  // The struct starts zeroed and at most the size of the name field is copied, so a shorter name
  // ends in a zero. A name that fills the field gets no terminator, which the refusal test below
  // uses on purpose.
  SyncCreateDbRecord CreationRecord(const std::string& name) {
    SyncCreateDbRecord create{};
    create.creator = FourCharCode("TRvk");
    create.type = FourCharCode("TRvk");
    std::memcpy(create.name, name.data(), std::min(name.size(), sizeof create.name));
    return create;
  }
};

TEST_F(SyncManager, RecordsWrittenComeBackAfterReopening) {
  Register();
  SyncCreateDbRecord create = CreationRecord("Round");
  create.version = 3;
  ASSERT_EQ(SyncCreateDB(&create), 0);
  ASSERT_NE(create.dbHandle, 0);
  // The explicit length 3 keeps the record's leading zero byte; built from the bare literal, the
  // string would be empty. This record shows that lengths, not terminators, delimit the data.
  const std::vector<std::string> records = {std::string("\0\x01\x02", 3), "second record", std::string(1024, 'x')};
  for (const std::string& r : records) ASSERT_EQ(Write(create.dbHandle, r), 0);
  ASSERT_EQ(SyncCloseDB(create.dbHandle), 0);

  SyncDbHandle db = Open("Round", kRead);
  EXPECT_EQ(ReadAll(db), records);
  std::int32_t code = 0;
  // Records 0 to 2 exist, so index 3 is the first past the end. Its not-found code is what a
  // conduit reading by index takes as the end of the database.
  Read(db, 3, code);
  EXPECT_EQ(code, kSyncErrNotFound);
  EXPECT_EQ(SyncCloseDB(db), 0);
  ASSERT_EQ(UnRegister(), 0);

  PdbDatabase stored = Stored("Round");
  EXPECT_EQ(stored.name, "Round");
  EXPECT_EQ(FourCharText(stored.creator), "TRvk");
  EXPECT_EQ(FourCharText(stored.type), "TRvk");
  EXPECT_EQ(stored.version, 3);
  EXPECT_EQ(stored.attributes, 0);
  ASSERT_EQ(stored.records.size(), 3u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(Text(stored.records[i].data), records[i]);
    EXPECT_EQ(stored.records[i].attributes, 0);
  }
}

TEST_F(SyncManager, ModesDecideWhatAnOpenDatabaseAllows) {
  struct Case {
    std::uint8_t mode;
    std::int32_t open;
    std::int32_t read;
    std::int32_t write;
    std::int32_t purge;
  };
  // A mode needs the read or the write bit: showing private records alone is refused, and so is an
  // unknown bit such as 0x01. In rows whose open is refused the last three columns are not looked
  // at.
  const Case cases[] = {
      {kRead, 0, 0, kSyncErrAccess, kSyncErrAccess},
      {kReadWrite, 0, 0, 0, 0},
      {kSyncModeWrite, 0, kSyncErrAccess, 0, 0},
      {kSyncModeRead, 0, 0, kSyncErrAccess, kSyncErrAccess},
      {0, kSyncErrBadArgument, 0, 0, 0},
      {kSyncModeShowSecret, kSyncErrBadArgument, 0, 0, 0},
      {kRead | 0x01, kSyncErrBadArgument, 0, 0, 0},
  };
  Register();
  for (const Case& c : cases) {
    // The database is put back for each row because earlier rows add records and purge them, while
    // the read of index 0 needs a record to find.
    Put(Database("Modes", {Record("one", 1)}));
    SyncDbHandle db = 0;
    ASSERT_EQ(SyncOpenDB("Modes", 0, &db, c.mode), c.open) << int(c.mode);
    if (c.open != 0) continue;
    std::int32_t code = 0;
    Read(db, 0, code);
    EXPECT_EQ(code, c.read) << int(c.mode);
    EXPECT_EQ(Write(db, "new"), c.write) << int(c.mode);
    EXPECT_EQ(SyncPurgeAllRecs(db), c.purge) << int(c.mode);
    EXPECT_EQ(SyncCloseDB(db), 0);
  }
}

TEST_F(SyncManager, MissingDatabasesAndRecordsGiveTheNotFoundCode) {
  Put(Database("Here", {Record("a", 1), Record("b", 2)}));
  Register();

  // The 77 is a marker: a failed open must leave the caller's handle variable as it was.
  SyncDbHandle untouched = 77;
  EXPECT_EQ(SyncOpenDB("Absent", 0, &untouched, kRead), kSyncErrNotFound);
  EXPECT_EQ(untouched, 77);
  // Names are exact; a file system that ignores case does not change that.
  EXPECT_EQ(SyncOpenDB("here", 0, &untouched, kRead), kSyncErrNotFound);

  SyncDbHandle db = Open("Here", kReadWrite);
  struct Case {
    std::uint16_t index;
    std::int32_t code;
  };
  // With two records, index 2 is the first past the end and 0xFFFF is the largest a 16-bit index
  // can hold.
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, kSyncErrNotFound}, Case{0xFFFF, kSyncErrNotFound}}) {
    std::int32_t code = -1;
    Read(db, c.index, code);
    EXPECT_EQ(code, c.code) << c.index;
  }
  // An ID other than 0 asks for a rewrite, so an unknown one is an error and does not add a
  // record.
  EXPECT_EQ(Write(db, "changed", 99), kSyncErrNotFound);
  EXPECT_EQ(SyncCloseDB(db), 0);
}

TEST_F(SyncManager, RecordIdZeroAddsARecordWithANewUniqueId) {
  PdbDatabase db = Database("Ids", {Record("five", 5), Record("nine", 9)});
  db.uniqueIdSeed = 3;  // behind the records: the new IDs must still be new
  Put(db);
  Register();
  SyncDbHandle handle = Open("Ids", kReadWrite);

  SyncRawRecord first{}, second{};
  ASSERT_EQ(Write(handle, "added", 0, &first), 0);
  ASSERT_EQ(Write(handle, "added too", 0, &second), 0);
  // The highest stored ID is 9, so the additions get 10 and 11. Counting on from the seed of 3
  // would give 4 and then 5, which is taken. The unary plus hands the check a promoted copy
  // instead of a reference to the struct's member, and makes byte-sized members print as numbers.
  EXPECT_EQ(+first.recordId, 10u);
  EXPECT_EQ(+second.recordId, 11u);
  EXPECT_EQ(+first.recordIndex, 2);
  EXPECT_EQ(+second.recordIndex, 3);

  // A known record id replaces that record instead.
  ASSERT_EQ(Write(handle, "FIVE", 5), 0);
  ASSERT_EQ(SyncCloseDB(handle), 0);

  PdbDatabase stored = Stored("Ids");
  ASSERT_EQ(stored.records.size(), 4u);
  // The rewrite keeps the record's place and ID: it is still record 0 with ID 5, and the total
  // stays at four.
  EXPECT_EQ(Text(stored.records[0].data), "FIVE");
  EXPECT_EQ(stored.records[0].uniqueId, 5u);
  EXPECT_EQ(Text(stored.records[2].data), "added");
  EXPECT_EQ(stored.records[2].uniqueId, 10u);
  EXPECT_EQ(stored.records[3].uniqueId, 11u);
  // The stored seed must have caught up with the last ID given, or it would still lag behind the
  // records as it did at the start.
  EXPECT_GE(stored.uniqueIdSeed, 11u);
}

TEST_F(SyncManager, ReadingGivesTheRecordsMembers) {
  // The database keeps flag and category in one attribute byte, here the dirty bit with category
  // 7. Reading splits them into two members, which is why the attributes checked below hold the
  // dirty bit alone.
  Put(Database("Members", {Record("abc", 0x00ABCD, kRecordDirty | 7)}));
  Register();
  SyncDbHandle db = Open("Members", kRead);
  SyncRawRecord record{};
  std::int32_t code = 0;
  EXPECT_EQ(Read(db, 0, code, &record), "abc");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(+record.recordId, 0x00ABCDu);
  EXPECT_EQ(+record.attributes, kSyncRecordDirty);
  EXPECT_EQ(+record.category, 7);
  EXPECT_EQ(+record.recordLength, 3u);
}

TEST_F(SyncManager, PrivateRecordsAreListedOnlyWhenTheModeShowsThem) {
  // The private record sits in the middle so that hiding it has to close the gap: "open 2" is
  // index 2 when private records are shown and index 1 when they are not.
  Put(Database("Private", {Record("open 1", 1), Record("secret", 2, kRecordSecret), Record("open 2", 3)}));
  Register();
  SyncDbHandle shown = Open("Private", kRead);
  EXPECT_EQ(ReadAll(shown), (std::vector<std::string>{"open 1", "secret", "open 2"}));
  ASSERT_EQ(SyncCloseDB(shown), 0);
  SyncDbHandle hidden = Open("Private", kSyncModeRead);
  EXPECT_EQ(ReadAll(hidden), (std::vector<std::string>{"open 1", "open 2"}));
}

// Reading by index after a change must see the change: every write, rewrite
// and purge decides anew which records a mode that hides private ones lists.
TEST_F(SyncManager, ReadsByIndexFollowEveryChange) {
  // This mode can write but lacks the bit that shows private records, so changing a record's
  // secret bit changes which index finds which record.
  constexpr std::uint8_t kReadWriteHidingPrivate = kSyncModeRead | kSyncModeWrite;
  struct Case {
    const char* what;
    std::vector<PdbRecord> before;
    std::function<std::int32_t(SyncDbHandle)> change;
    std::vector<std::string> after;
  };
  // In the second case "three" moves from index 2 to index 1 once "two" becomes private. The third
  // goes the other way: a rewrite without the secret bit clears it, and the record joins the list
  // at index 1.
  const Case cases[] = {
      {"append", {Record("one", 1), Record("two", 2)},
       [this](SyncDbHandle db) { return Write(db, "three"); },
       {"one", "two", "three"}},
      {"rewrite with the secret bit set", {Record("one", 1), Record("two", 2), Record("three", 3)},
       [this](SyncDbHandle db) { return Write(db, "TWO", 2, nullptr, kSyncRecordSecret); },
       {"one", "three"}},
      {"rewrite with the secret bit cleared", {Record("one", 1), Record("two", 2, kRecordSecret)},
       [this](SyncDbHandle db) { return Write(db, "TWO", 2); },
       {"one", "TWO"}},
      {"purge", {Record("one", 1), Record("two", 2)},
       [](SyncDbHandle db) { return SyncPurgeAllRecs(db); },
       {}},
  };
  Register();
  for (const Case& c : cases) {
    Put(Database("Changing", c.before));
    SyncDbHandle db = Open("Changing", kReadWriteHidingPrivate);
    std::int32_t code = -1;
    EXPECT_EQ(Read(db, 0, code), "one") << c.what;  // the records are listed before the change
    ASSERT_EQ(c.change(db), 0) << c.what;
    EXPECT_EQ(ReadAll(db), c.after) << c.what;
    // The size of the expected list is the first index past its end, so a leftover entry would be
    // found here. After the purge that is index 0.
    Read(db, static_cast<std::uint16_t>(c.after.size()), code);
    EXPECT_EQ(code, kSyncErrNotFound) << c.what;
    ASSERT_EQ(SyncCloseDB(db), 0) << c.what;
  }
}

TEST_F(SyncManager, ACloseThatCannotWriteKeepsTheDatabaseAndTheWriteAtTheEndCountsOnce) {
  PdbDatabase db = Database("Blocked", {Record("old", 1)});
  db.modificationNumber = 10;
  Put(db);
  Register();
  SyncDbHandle handle = Open("Blocked", kReadWrite);
  ASSERT_EQ(Write(handle, "changed", 1), 0);
  ASSERT_EQ(Write(handle, "added"), 0);
  // A folder where the new file would be written: the write back fails.
  const std::string blocker = image_.DatabasePath("Blocked") + ".new";
  ASSERT_TRUE(platform::MakeDirectory(blocker));
  EXPECT_EQ(SyncCloseDB(handle), kSyncErrStorage);
  EXPECT_EQ(Stored("Blocked").records, db.records);
  ASSERT_EQ(std::filesystem::remove(blocker), true);
  ASSERT_EQ(UnRegister(), 0);

  PdbDatabase stored = Stored("Blocked");
  EXPECT_EQ(stored.modificationNumber, 11u);
  ASSERT_EQ(stored.records.size(), 2u);
  EXPECT_EQ(Text(stored.records[0].data), "changed");
  EXPECT_EQ(Text(stored.records[1].data), "added");
}

TEST_F(SyncManager, PurgeEmptiesTheDatabaseAndKeepsItsHeader) {
  PdbDatabase db = Database("Purged", {Record("a", 1), Record("b", 2), Record("c", 3)});
  db.version = 4;
  db.modificationNumber = 10;
  Put(db);
  Register();
  SyncDbHandle handle = Open("Purged", kReadWrite);
  ASSERT_EQ(SyncPurgeAllRecs(handle), 0);
  EXPECT_TRUE(ReadAll(handle).empty());
  ASSERT_EQ(SyncCloseDB(handle), 0);

  PdbDatabase stored = Stored("Purged");
  EXPECT_TRUE(stored.records.empty());
  EXPECT_EQ(stored.version, 4);
  EXPECT_EQ(FourCharText(stored.creator), "TRvk");
  // A purge of three records counts as one modification, taking the number from 10 to 11.
  EXPECT_EQ(stored.modificationNumber, 11u);
}

TEST_F(SyncManager, CreatedDatabasesAreOpenAndReachTheHandheldWhenClosed) {
  Register();
  SyncCreateDbRecord create = CreationRecord("Fresh");
  // The type differs from the creator here so that mixing up the two fields would show in the
  // stored database.
  create.type = FourCharCode("DATA");
  ASSERT_EQ(SyncCreateDB(&create), 0);
  // Creating gives an open database but no file yet. The close writes the file even though no
  // record was added.
  EXPECT_FALSE(platform::FileExists(image_.DatabasePath("Fresh")));
  ASSERT_EQ(SyncCloseDB(create.dbHandle), 0);

  PdbDatabase stored = Stored("Fresh");
  EXPECT_TRUE(stored.records.empty());
  EXPECT_EQ(FourCharText(stored.type), "DATA");
  EXPECT_EQ(FourCharText(stored.creator), "TRvk");
  EXPECT_NE(stored.creationDate, 0u);

  SyncCreateDbRecord again = CreationRecord("Fresh");
  EXPECT_EQ(SyncCreateDB(&again), kSyncErrExists);
}

TEST_F(SyncManager, CreationRecordsThatCannotMakeADatabaseAreRefused) {
  struct Case {
    const char* what;
    std::string name;
    std::uint32_t flags;
    std::uint8_t card;
    std::int32_t code;
  };
  // Only the first row is accepted. The 32 characters fill the name field and leave no room for
  // its zero. The last three names are refused because a database name becomes a file name: they
  // could lead to another folder or, on Windows, to a device.
  const Case cases[] = {
      {"backup flag", "Backed", kSyncDbBackup, 0, 0},
      {"resource database", "Res", kSyncDbResource, 0, kSyncErrBadArgument},
      {"unknown flag", "Flag", 0x4000, 0, kSyncErrBadArgument},
      {"card 1", "Card", 0, 1, kSyncErrBadArgument},
      {"name without its zero", std::string(32, 'n'), 0, 0, kSyncErrBadArgument},
      {"empty name", "", 0, 0, kSyncErrBadArgument},
      {"name leaving the folder", "../outside", 0, 0, kSyncErrBadArgument},
      {"name with a backslash", "a\\b", 0, 0, kSyncErrBadArgument},
      {"device name", "NUL", 0, 0, kSyncErrBadArgument},
  };
  Register();
  for (const Case& c : cases) {
    SyncCreateDbRecord create = CreationRecord(c.name);
    create.flags = c.flags;
    create.card = c.card;
    EXPECT_EQ(SyncCreateDB(&create), c.code) << c.what;
    // Only a successful creation gives a handle to close, and this close writes the file that is
    // checked after the loop.
    if (c.code == 0) {
      EXPECT_EQ(SyncCloseDB(create.dbHandle), 0);
    }
  }
  EXPECT_EQ(Stored("Backed").attributes, kPdbBackup);
  // The refusal of "../outside" must also leave nothing behind in the temporary folder.
  EXPECT_FALSE(platform::FileExists(dir_.File("outside.pdb")));
}

TEST_F(SyncManager, ClosingAnUnchangedDatabaseLeavesItsFileAlone) {
  Put(Database("Still", {Record("a", 1)}));
  const std::string before = testing_support::ReadBytes(image_.DatabasePath("Still"));
  Register();
  SyncDbHandle db = Open("Still", kReadWrite);
  // Opening for writing and reading the records is not a change. Comparing the bytes also catches
  // a rewrite that alters nothing but header fields such as the modification number.
  ReadAll(db);
  ASSERT_EQ(SyncCloseDB(db), 0);
  EXPECT_EQ(testing_support::ReadBytes(image_.DatabasePath("Still")), before);
}

TEST_F(SyncManager, UnregisteringKeepsWhatWasWrittenToDatabasesLeftOpen) {
  Put(Database("Left", {Record("a", 1)}));
  Register();
  SyncDbHandle db = Open("Left", kReadWrite);
  ASSERT_EQ(Write(db, "b"), 0);
  ASSERT_EQ(UnRegister(), 0);
  ASSERT_EQ(Stored("Left").records.size(), 2u);

  // And the next conduit finds nothing open.
  Register();
  // A handle from the earlier registration must not reach a database of the new one, so closing it
  // is refused even though it was never closed by hand.
  EXPECT_EQ(SyncCloseDB(db), kSyncErrBadHandle);
  SyncDbHandle reopened = Open("Left", kRead);
  EXPECT_NE(reopened, 0);
}

TEST_F(SyncManager, HandlesBelongToOneOpenDatabaseEach) {
  Put(Database("One"));
  Put(Database("Two"));
  Register();
  SyncDbHandle one = Open("One", kRead);
  SyncDbHandle two = Open("Two", kRead);
  EXPECT_NE(one, 0);
  EXPECT_NE(two, 0);
  EXPECT_NE(one, two);
  SyncDbHandle again = 0;
  EXPECT_EQ(SyncOpenDB("One", 0, &again, kRead), kSyncErrAlreadyOpen);
  // The card number is checked before the open state: One is open at this point, yet card 1 gives
  // the bad-argument code.
  EXPECT_EQ(SyncOpenDB("One", 1, &again, kRead), kSyncErrBadArgument);
  EXPECT_EQ(SyncCloseDB(one), 0);
  // A handle ends with its close, so closing twice is an error and not a harmless repeat.
  EXPECT_EQ(SyncCloseDB(one), kSyncErrBadHandle);
  EXPECT_EQ(SyncPurgeAllRecs(200), kSyncErrBadHandle);
}

TEST_F(SyncManager, RecordsThatDoNotFitTheBufferAreNotCopied) {
  Put(Database("Big", {Record(std::string(10, 'b'), 1)}));
  Register();
  SyncDbHandle db = Open("Big", kRead);
  // The values mark the buffer so that a partial copy would show. The record has 10 bytes and the
  // buffer 4; recordLength still reports 10, which tells the caller how large a buffer is needed.
  std::uint8_t buffer[4] = {1, 2, 3, 4};
  SyncRawRecord record{};
  record.dbHandle = db;
  record.bufferSize = sizeof buffer;
  record.buffer = buffer;
  EXPECT_EQ(SyncReadRecordByIndex(&record), kSyncErrBufferTooSmall);
  EXPECT_EQ(+record.recordLength, 10u);
  EXPECT_EQ(buffer[0], 1);
}

TEST_F(SyncManager, WriteRequestsOutOfRangeAreRefused) {
  struct Case {
    const char* what;
    std::uint8_t attributes;
    std::int16_t category;
    std::uint32_t length;
    std::uint32_t bufferSize;
    std::uint32_t reserved;
  };
  // Each row breaks one rule and keeps to the others. The length may not exceed the buffer (11
  // against 10), and the category must lie in 0 to 15. Its low bits may not be passed in the
  // attributes either, since the category has its own member.
  const Case cases[] = {
      {"length past the buffer", 0, 0, 11, 10, 0},
      {"category 16", 0, 16, 1, 10, 0},
      {"negative category", 0, -1, 1, 10, 0},
      {"category bits in the attributes", 0x03, 0, 1, 10, 0},
      {"reserved not 0", 0, 0, 1, 10, 1},
  };
  Put(Database("Refuse"));
  Register();
  SyncDbHandle db = Open("Refuse", kReadWrite);
  std::uint8_t buffer[10] = {};
  for (const Case& c : cases) {
    SyncRawRecord record{};
    record.dbHandle = db;
    record.attributes = c.attributes;
    record.category = c.category;
    record.recordLength = c.length;
    record.bufferSize = c.bufferSize;
    record.buffer = buffer;
    record.reserved = c.reserved;
    EXPECT_EQ(SyncWriteRec(&record), kSyncErrBadArgument) << c.what;
  }
  // A refused write must not have added a record either.
  EXPECT_TRUE(ReadAll(db).empty());
}

TEST_F(SyncManager, ReadsTheHandheldsUserName) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::string name;
  };
  // Line ends are cut off and name bytes above 0x7F come back unconverted. A name of 70 characters
  // is shortened to 63, so that the zero after it still fits. No file and an empty file both give
  // an empty name with code 0.
  const Case cases[] = {
      {"no user yet", std::nullopt, ""},
      {"empty file", "", ""},
      {"Windows line", "Ivanov\r\n", "Ivanov"},
      {"ANSI name", "\xCF\xE5\xF2\xF0\xEE\xE2\n", "\xCF\xE5\xF2\xF0\xEE\xE2"},
      {"longer than the buffer", std::string(70, 'u'), std::string(63, 'u')},
  };
  Register();
  for (const Case& c : cases) {
    // The file of the round before is removed first, so that the row without a file really runs
    // without one.
    platform::RemoveFile(image_.UserNamePath());
    if (c.file) testing_support::WriteBytes(image_.UserNamePath(), *c.file);
    SyncUserInfo user;
    // Filling the struct with 0x55 makes the check of the closing zero meaningful: a zero found
    // there was written by the call.
    std::memset(&user, 0x55, sizeof user);
    ASSERT_EQ(SyncReadUserID(&user), 0) << c.what;
    EXPECT_EQ(+user.nameLength, c.name.size()) << c.what;
    EXPECT_EQ(std::string(user.name, c.name.size()), c.name) << c.what;
    EXPECT_EQ(user.name[c.name.size()], '\0') << c.what;
  }
}

TEST_F(SyncManager, NothingWorksWithoutARegisteredConduitOnAHandheld) {
  SyncDbHandle db = 0;
  SyncUserInfo user{};
  EXPECT_EQ(SyncOpenDB("Any", 0, &db, kRead), kSyncErrNotRegistered);
  EXPECT_EQ(SyncReadUserID(&user), kSyncErrNotRegistered);
  EXPECT_EQ(SyncUnRegisterConduit(1), kSyncErrNotRegistered);

  Register();
  SyncConduitHandle second = 0;
  EXPECT_EQ(SyncRegisterConduit(&second), kSyncErrAlreadyRegistered);
  // Unregistering takes the handle that registering gave. A wrong one is refused and the conduit
  // stays registered, as the UnRegister below succeeds.
  EXPECT_EQ(SyncUnRegisterConduit(conduit_ + 1), kSyncErrBadHandle);
  ASSERT_EQ(UnRegister(), 0);

  // The conduit is unregistered by now, so the refusals below come from the handheld alone: first
  // a folder that does not exist, then no variable at all.
  platform::SetEnvironment(kHandheldVariable, dir_.File("no such folder"));
  EXPECT_EQ(SyncRegisterConduit(&second), kSyncErrNoHandheld);
  platform::UnsetEnvironment(kHandheldVariable);
  EXPECT_EQ(SyncRegisterConduit(&second), kSyncErrNoHandheld);
}

TEST_F(SyncManager, DatabaseFilesThatCannotBeReadAreReportedAsCorrupt) {
  // 40 bytes are fewer than the 78 of a PDB header. The second file is well formed, but the name
  // inside it, "Other", does not match its file name.
  testing_support::WriteBytes(image_.DatabasePath("Cut"), std::string(40, 'x'));
  WritePdbFile(image_.DatabasePath("Renamed"), Database("Other"));
  Register();
  SyncDbHandle db = 0;
  EXPECT_EQ(SyncOpenDB("Cut", 0, &db, kRead), kSyncErrCorrupt);
  EXPECT_EQ(SyncOpenDB("Renamed", 0, &db, kRead), kSyncErrCorrupt);
}

TEST(SyncByteOrder, ConvertsBetweenHandheldAndHostOrder) {
  const unsigned char word[2] = {0x12, 0x34};
  const unsigned char dword[4] = {0x12, 0x34, 0x56, 0x78};
  std::uint16_t w;
  std::uint32_t d;
  // Copying the bytes keeps the handheld's big-endian order in memory. On a little-endian host w
  // therefore reads 0x3412 until it is converted. The way back is compared as bytes for the same
  // reason.
  std::memcpy(&w, word, 2);
  std::memcpy(&d, dword, 4);
  EXPECT_EQ(SyncHHToHostWord(w), 0x1234);
  EXPECT_EQ(SyncHHToHostDWord(d), 0x12345678u);

  std::uint16_t backW = SyncHostToHHWord(0x1234);
  std::uint32_t backD = SyncHostToHHDWord(0x12345678u);
  EXPECT_EQ(std::memcmp(&backW, word, 2), 0);
  EXPECT_EQ(std::memcmp(&backD, dword, 4), 0);
}

}  // namespace
