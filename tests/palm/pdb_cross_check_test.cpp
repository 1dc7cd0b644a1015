// Our .pdb files against an independent implementation (Debian's Palm::PDB,
// driven by pdb_cross_check.pl): it must read what we write, and we must
// read what it writes.
#include <gtest/gtest.h>

#include "palm/pdb_file.h"
#include "tests/palm/handheld_fixture.h"
#include "tests/palm/run_program.h"

using namespace palm;
using namespace palm_testing;

namespace {

// Runs the cross-check script and returns its standard output. The script path goes first because
// perl treats what follows it as the script's own arguments. A nonzero exit is recorded with
// EXPECT, as ASSERT cannot be used in a function that returns a value, so the caller goes on with
// whatever was printed.
std::string Perl(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<std::string> all{PDB_CROSS_CHECK_SCRIPT};
  all.insert(all.end(), arguments.begin(), arguments.end());
  ProgramRun run = RunProgram("perl", all, folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

class PdbCrossCheck : public HandheldTest {};

TEST_F(PdbCrossCheck, PalmPdbReadsTheFilesWeWrite) {
  // The second record needs an explicit length, since its data starts with a zero byte that would
  // end a plain literal. Its attribute byte combines a flag with category 3, and the script must
  // report the two separately.
  PdbDatabase db = Database("\xD2\xE5\xF1\xF2 TRvk", {Record("hi", 1), Record(std::string("\0\xFF", 2), 2,
                                                                                kRecordSecret | 3),
                                                     Record("last", 0x123456, kRecordDirty)});
  db.type = FourCharCode("TRvk");
  db.version = 3;
  db.attributes = kPdbBackup;
  db.appInfo = Bytes("AB");
  const std::string path = dir_.File("ours.pdb");
  WritePdbFile(path, db);

  // Data is printed as hex and IDs as decimal: "hi" becomes 6869 and 0x123456 becomes 1193046.
  EXPECT_EQ(Perl({"read", path}, dir_.Path()),
            "name=\xD2\xE5\xF1\xF2 TRvk\n"
            "type=TRvk\n"
            "creator=TRvk\n"
            "version=3\n"
            "backup=1\n"
            "appinfo=4142\n"
            "records=3\n"
            "record id=1 category=0 secret=0 dirty=0 data=6869\n"
            "record id=2 category=3 secret=1 dirty=0 data=00ff\n"
            "record id=1193046 category=0 secret=0 dirty=1 data=6c617374\n");
}

TEST_F(PdbCrossCheck, PalmPdbReadsADatabaseTheSyncManagerMade) {
  Register();
  SyncCreateDbRecord create{};
  create.creator = FourCharCode("TRvk");
  create.type = FourCharCode("TRvk");
  std::strcpy(create.name, "TRvk_Price");
  ASSERT_EQ(SyncCreateDB(&create), 0);
  ASSERT_EQ(Write(create.dbHandle, std::string("\x00\x01\x00\x02\x00\x03\x00\x00\x3A\x98", 10)), 0);
  ASSERT_EQ(Write(create.dbHandle, "second"), 0);
  // The database is closed and the session ended before the other program opens the file.
  ASSERT_EQ(SyncCloseDB(create.dbHandle), 0);
  ASSERT_EQ(UnRegister(), 0);

  // The header is compared exactly, up to the first "record ". The line "records=2" does not end
  // it, because an s follows "record" there.
  std::string out = Perl({"read", image_.DatabasePath("TRvk_Price")}, dir_.Path());
  EXPECT_EQ(out.substr(0, out.find("record ")),
            "name=TRvk_Price\ntype=TRvk\ncreator=TRvk\nversion=0\nbackup=0\nappinfo=\nrecords=2\n");
  // The records are searched for from their category on, which leaves out the unique IDs that this
  // test did not choose.
  EXPECT_NE(out.find("category=0 secret=0 dirty=0 data=00010002000300003a98\n"), std::string::npos) << out;
  EXPECT_NE(out.find("category=0 secret=0 dirty=0 data=7365636f6e64\n"), std::string::npos) << out;
}

TEST_F(PdbCrossCheck, WeReadTheFilesPalmPdbWrites) {
  const std::string path = dir_.File("theirs.pdb");
  // After the path, name, codes and appInfo come the records as hex data. A record may carry a
  // prefix: "3:1:00ff" is category 3, secret, with the bytes 00 FF.
  Perl({"write", path, "TRvk_Firm", "TRvk", "TRvk", "c0ffee", "6869", "3:1:00ff", "7a"}, dir_.Path());

  PdbDatabase db = ReadPdbFile(path);
  EXPECT_EQ(db.name, "TRvk_Firm");
  EXPECT_EQ(FourCharText(db.type), "TRvk");
  EXPECT_EQ(FourCharText(db.creator), "TRvk");
  // No argument sets the version, so the 2 comes from the writing side.
  EXPECT_EQ(db.version, 2);
  EXPECT_EQ(Text(db.appInfo), "\xC0\xFF\xEE");
  ASSERT_EQ(db.records.size(), 3u);
  EXPECT_EQ(Text(db.records[0].data), "hi");
  EXPECT_EQ(Text(db.records[1].data), std::string("\0\xFF", 2));
  EXPECT_EQ(Text(db.records[2].data), "z");
  EXPECT_EQ(db.records[1].attributes, kRecordSecret | 3);
  EXPECT_EQ(db.records[0].attributes & kRecordCategoryMask, 0);
  // The IDs are not given either, so they are only required to differ between neighbours.
  EXPECT_NE(db.records[0].uniqueId, db.records[1].uniqueId);
  EXPECT_NE(db.records[1].uniqueId, db.records[2].uniqueId);
}

}  // namespace
