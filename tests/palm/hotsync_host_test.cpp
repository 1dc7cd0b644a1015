// The hotsync program, run as its own process, loading the tests' small
// conduit library, which works on a simulated handheld through the Sync
// Manager and HotSync log libraries found beside the program.
#include <gtest/gtest.h>

#include <algorithm>

#include "palm/handheld_image.h"
#include "palm/pdb_file.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "tests/palm/handheld_fixture.h"
#include "tests/palm/run_program.h"
#include "tests/palm/time_stamp.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using namespace palm;
using namespace palm_testing;

namespace {

#ifdef _WIN32
const char kSyncManagerLibrary[] = "SYNC20";
// The command line of a Windows program is in the ANSI code page.
const std::string kPetrovArgument = "\xCF\xE5\xF2\xF0\xEE\xE2";
#else
const char kSyncManagerLibrary[] = "libsync20";
// The same name takes six bytes on a Windows command line and twelve here.
const std::string kPetrovArgument = "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2";  // UTF-8
#endif
// The form expected in the handheld's files on every platform. Off Windows it differs from
// kPetrovArgument, so there the user name test also proves a conversion.
const std::string kPetrovAnsi = "\xCF\xE5\xF2\xF0\xEE\xE2";

// Text output on Windows ends lines with a carriage return and a newline; dropping the former lets
// one expected text serve every platform.
std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class HotSyncHost : public ::testing::Test {
protected:
  // Creates just the folder. A test that wants the conduit to succeed must also call PutSource,
  // because the conduit opens "Source".
  HotSyncHost() { platform::MakeDirectory(handheld_); }

  ProgramRun HotSync(const std::vector<std::string>& arguments) {
    ProgramRun run = RunProgram(ProgramBesideTest("hotsync"), arguments, dir_.Path());
    run.out = WithoutCarriageReturns(run.out);
    run.err = WithoutCarriageReturns(run.err);
    return run;
  }
  // A run with the tests' conduit and any further arguments.
  ProgramRun Sync(std::vector<std::string> more = {}) {
    // Further arguments come after the fixed ones, so a test can add options but always runs with
    // this handheld and conduit.
    std::vector<std::string> arguments{"--handheld", handheld_, "--conduit", LibraryBesideTest("test_conduit")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return HotSync(arguments);
  }
  // Replaces any earlier "Source" and numbers its records from 1. The program reads it as a file,
  // so this has to happen before the run.
  void PutSource(const std::vector<std::string>& records) {
    PdbDatabase db = Database("Source");
    std::uint32_t id = 0;
    for (const std::string& r : records) db.records.push_back(Record(r, ++id));
    WritePdbFile(image_.DatabasePath("Source"), db);
  }
  // Reads the conduit's result from the file itself, so the Sync Manager under test does not vouch
  // for its own writes.
  std::vector<std::string> CopyRecords() {
    std::vector<std::string> records;
    for (const PdbRecord& r : ReadPdbFile(image_.DatabasePath("Copy")).records) records.push_back(Text(r.data));
    return records;
  }

  testing_support::TempDir dir_;
  // The order of these members matters: the path is made from dir_, and image_ from the path.
  // Being declared first, dir_ is also destroyed last.
  std::string handheld_ = dir_.File("handheld");
  HandheldImage image_{handheld_};
};

TEST_F(HotSyncHost, RunsTheConduitAndShowsWhatItDid) {
  // The explicit length 4 keeps the leading zero byte, so a copy that treated records as C strings
  // would lose this one.
  PutSource({"one", std::string("\0two", 4), "three"});
  image_.WriteUserName("Ivanov");

  ProgramRun run = Sync();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared, so a line added to the program or to the test conduit must be
  // added here as well. Version 257 is 0x0101, high byte 1 and low byte 1, hence "1.1".
  EXPECT_EQ(MaskTimeStamps(run.out),
            "GetConduitName: Test conduit\n"
            "GetConduitVersion: 257 (1.1)\n"
            "GetConduitInfo(0): Test conduit\n"
            "GetConduitInfo(1): 0x10000000\n"
            "GetConduitInfo(2): 0x00000001\n"
            "HotSync user: Ivanov\n"
            "Progress: Reading for Ivanov...\n"
            "Progress: Copying 3 records...\n"
            "HotSync log: [20] <time> 'Test' copied 3 records.\n"
            "OpenConduit: 0\n");
  EXPECT_EQ(CopyRecords(), (std::vector<std::string>{"one", std::string("\0two", 4), "three"}));
}

// A rule reads CALL:USE:CODE. "SyncWriteRec:2:-1" makes the second write return -1, so one of the
// three records has already been copied. The conduit passes on a result other than 0, and the
// program turns it into exit status 1.
TEST_F(HotSyncHost, InjectedFaultsReachTheConduitAndItsResultTheExitStatus) {
  struct Case {
    const char* what;
    std::vector<std::string> faults;
    std::string tail;  // the end of the output
    // Zero means that the count is not checked, since "Copy" may then not exist to be read.
    std::size_t copied;
  };
  // The refused registration has to stay last: the check after the loop looks for a "Copy" left by
  // the final case.
  const Case cases[] = {
      {"second write fails", {"--fail", "SyncWriteRec:2:-1"},
       "HotSync log: [21] <time> 'SyncWriteRec(Copy)' returned: -1\nOpenConduit: -1\n", 1},
      {"two rules", {"--fail", "SyncCloseDB:1:9", "--fail", "SyncYieldCycles:1:0"},
       "HotSync log: [21] <time> 'SyncCloseDB(Source)' returned: 9\nOpenConduit: -1\n", 0},
      {"registration refused", {"--fail", "SyncRegisterConduit:1:5"}, "HotSync user: (none)\nOpenConduit: 5\n", 0},
  };
  for (const Case& c : cases) {
    // Without this, a "Copy" from the case before could pass for this one's result.
    platform::RemoveFile(image_.DatabasePath("Copy"));
    PutSource({"a", "b", "c"});
    ProgramRun run = Sync(c.faults);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    std::string out = MaskTimeStamps(run.out);
    // An assertion, because a shorter output would make the subtraction below wrap round and
    // substr throw.
    ASSERT_GE(out.size(), c.tail.size()) << c.what;
    EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail) << c.what << "\n" << out;
    if (c.copied > 0) {
      EXPECT_EQ(CopyRecords().size(), c.copied) << c.what;
    }
  }
  // The refused registration left no trace on the handheld.
  EXPECT_FALSE(platform::FileExists(image_.DatabasePath("Copy")));
}

TEST_F(HotSyncHost, AMissingDatabaseFailsTheTestConduitWithTheNotFoundCode) {
  // PutSource is left out on purpose, so opening "Source" is the first thing to go wrong, and its
  // code 16387 must reach the log.
  ProgramRun run = Sync();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(MaskTimeStamps(run.out).find("HotSync log: [21] <time> 'SyncOpenDB(Source)' returned: 16387\n"),
            std::string::npos)
      << run.out;
}

TEST_F(HotSyncHost, GivesTheHandheldTheUserNameAsked) {
  // An empty database is enough: the conduit can open it and finish, and only the user name
  // matters here.
  PutSource({});
  ProgramRun run = Sync({"--user", kPetrovArgument});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The name is stored in its ANSI form, while the output shows it in the form in which the
  // argument was given.
  EXPECT_EQ(image_.ReadUserName(), kPetrovAnsi);
  EXPECT_NE(run.out.find("HotSync user: " + kPetrovArgument + "\n"), std::string::npos) << run.out;
}

TEST_F(HotSyncHost, ShowsOnlyTheLogEntriesOfThisRun) {
  PutSource({"a"});
  // An entry is a number, a time and a text with tabs between them. This one is there before the
  // program starts, so it must be kept in the log file and yet not be shown as part of the run.
  testing_support::WriteBytes(image_.LogPath(), "20\t2026-01-01 10:00:00\tearlier run\n");
  ProgramRun run = Sync();
  EXPECT_EQ(run.out.find("earlier run"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("'Test' copied 1 records."), std::string::npos) << run.out;
  EXPECT_NE(testing_support::ReadBytes(image_.LogPath()).find("earlier run"), std::string::npos);
}

// Exit code 2 goes with a command line that cannot be used, and 3 with one that is well formed but
// names something absent or unsuitable, such as a missing folder or a library without OpenConduit.
TEST_F(HotSyncHost, RefusesToRunWithoutWhatItNeeds) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  const std::string conduit = LibraryBesideTest("test_conduit");
#ifdef _WIN32
  // Without --conduit the registered conduits run (hotsync_desktop_test);
  // here no Palm Desktop stand-in is set up under this state key.
  const std::string absentDesktop = "Software\\Ventara\\Palm Desktop\\absent-" + std::to_string(platform::CurrentProcessId());
  // Must be set before the runs, because the program gets its environment from this process.
  platform::SetEnvironment("VENTARA_PALM_DESKTOP", absentDesktop);
#endif
  const Case cases[] = {
#ifdef _WIN32
      {"no conduit, no Palm Desktop", {"--handheld", handheld_}, 3,
       "hotsync: no Palm Desktop stand-in is set up at HKEY_CURRENT_USER\\" + absentDesktop},
      {"user without handheld", {"--stay", "--user", "Ann"}, 2, "hotsync: No handheld folder given (--handheld DIR)"},
#else
      {"nothing", {}, 2, "hotsync: No handheld folder given (--handheld DIR)"},
      {"no conduit", {"--handheld", handheld_}, 2,
       "hotsync: No conduit library given (--conduit LIB); registered conduits are read only on Windows"},
      {"staying", {"--stay"}, 2, "hotsync: Option --stay keeps the HotSync window, which there is only on Windows"},
#endif
      {"unknown option", {"--handheld", handheld_, "--bogus"}, 2, "hotsync: Unknown argument \"--bogus\""},
      {"option without value", {"--conduit", conduit, "--handheld"}, 2, "hotsync: Option --handheld needs a value"},
      {"malformed fault",
       {"--handheld", handheld_, "--conduit", conduit, "--fail", "SyncOpenDB:1"},
       2,
       "hotsync: Fault rule \"SyncOpenDB:1\" does not have three parts (expected CALL:USE:CODE)"},
      {"missing handheld",
       {"--handheld", dir_.File("absent"), "--conduit", conduit},
       3,
       "hotsync: the handheld folder \"" + dir_.File("absent") + "\" does not exist"},
      {"missing conduit",
       {"--handheld", handheld_, "--conduit", dir_.File("absent.so")},
       3,
       "hotsync: Cannot load conduit library \"" + dir_.File("absent.so") + "\": "},
      {"not a conduit",
       {"--handheld", handheld_, "--conduit", LibraryBesideTest(kSyncManagerLibrary)},
       3,
       "hotsync: \"" + LibraryBesideTest(kSyncManagerLibrary) + "\" exports no OpenConduit"},
  };
  // One run for each case, with the arguments passed through HotSync and not Sync, which would
  // supply the very options whose absence is tested.
  for (const Case& c : cases) {
    ProgramRun run = HotSync(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    // Only the beginning is compared, since a message may go on with the system's own words, as
    // after "Cannot load conduit library". An output shorter than the expected text fails the
    // comparison and does not throw.
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.what << "\n" << run.err;
  }
#ifdef _WIN32
  // The loop uses expectations, which do not leave the test, so this is reached even after a
  // mismatch; an assertion up there would leave the variable set for later tests in this process.
  platform::UnsetEnvironment("VENTARA_PALM_DESKTOP");
#endif
}

TEST_F(HotSyncHost, HelpExplainsTheCommandLine) {
  // Asking for help succeeds without a handheld or a conduit, although a run without them is
  // refused. The usage must open standard output, with nothing printed before it.
  ProgramRun run = HotSync({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("Usage: hotsync --handheld DIR --conduit LIB", 0), 0u) << run.out;
}

}  // namespace
