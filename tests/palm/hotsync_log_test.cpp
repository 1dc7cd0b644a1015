// The HotSync log stand-in through its real library: entries land in the
// handheld's log file in order, with their activity and time stamp.
#include <gtest/gtest.h>

#include "palm/hotsync_log.h"
#include "palm/hotsync_log_file.h"
#include "tests/palm/handheld_fixture.h"
#include "tests/palm/time_stamp.h"
#include "tests/support/file_bytes.h"

using namespace palm;
using namespace palm_testing;

namespace {

// The empty subclass only gives these tests a suite name of their own; image_ and dir_ come from
// the base fixture.
class HotSyncLog : public HandheldTest {};

TEST_F(HotSyncLog, EntriesAreAppendedInOrderWithActivityAndTimeStamp) {
  ASSERT_EQ(LogAddEntry("'Ventara' Ok.", kLogActivityOk, 1), kLogOk);
  ASSERT_EQ(LogAddEntry("'SyncOpenDB(TRvk_Client)' returned: 16387", kLogActivityError, 1), kLogOk);
  // The third argument decides whether a time stamp is written: 1 gives one, while 0 reads back as
  // an empty string. The bare activity number 7 must come back unchanged.
  ASSERT_EQ(LogAddEntry("no stamp", 7, 0), kLogOk);

  std::vector<LogEntry> entries = ReadLogEntries(image_.LogPath());
  // An ASSERT, because the indexing below would run past the vector if an entry were missing.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].activity, 20);
  EXPECT_EQ(entries[0].text, "'Ventara' Ok.");
  EXPECT_EQ(entries[1].activity, 21);
  EXPECT_EQ(entries[1].text, "'SyncOpenDB(TRvk_Client)' returned: 16387");
  EXPECT_EQ(entries[2].activity, 7);
  EXPECT_EQ(entries[2].timeStamp, "");
  EXPECT_TRUE(IsTimeStamp(entries[0].timeStamp)) << entries[0].timeStamp;
  EXPECT_TRUE(IsTimeStamp(entries[1].timeStamp)) << entries[1].timeStamp;
}

TEST_F(HotSyncLog, TextsKeepEveryByteAndStayOnOneLine) {
  // The "\\n" here is a backslash followed by the letter n, and it must not come back as a line
  // feed. The empty text must still yield an entry.
  const std::string texts[] = {"Cannot open file \"x\":\r\nAccess denied", "tab\there", "back\\slash \\n",
                               "\xCE\xF8\xE8\xE1\xEA\xE0 ANSI", ""};
  for (const std::string& text : texts) ASSERT_EQ(LogAddEntry(text.c_str(), kLogActivityError, 0), kLogOk);
  std::vector<LogEntry> entries = ReadLogEntries(image_.LogPath());
  ASSERT_EQ(entries.size(), std::size(texts));
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].text, texts[i]);

  std::string file = testing_support::ReadBytes(image_.LogPath());
  // Five texts must give exactly five line feeds in the raw file. The first text holds a CR LF
  // itself, so writing it unescaped would make the count six.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(std::size(texts)));
}

TEST_F(HotSyncLog, ReadingFromAnOffsetGivesOnlyTheLaterEntries) {
  ASSERT_EQ(LogAddEntry("earlier run", kLogActivityOk, 1), kLogOk);
  // The file size after the first entry is the byte offset at which the second one begins, so
  // reading from there starts on a line boundary.
  const std::uint64_t mark = testing_support::ReadBytes(image_.LogPath()).size();
  ASSERT_EQ(LogAddEntry("this run", kLogActivityOk, 1), kLogOk);
  std::vector<LogEntry> entries = ReadLogEntries(image_.LogPath(), mark);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "this run");
  // A log that does not exist reads as no entries, not as an error.
  EXPECT_TRUE(ReadLogEntries(dir_.File("missing.log")).empty());
}

TEST_F(HotSyncLog, RefusesWhatItCannotLog) {
  // The null text is tried while the handheld is still configured, so this result can only come
  // from the argument.
  EXPECT_EQ(LogAddEntry(nullptr, kLogActivityOk, 1), kLogBadArgument);
  platform::UnsetEnvironment(kHandheldVariable);
  EXPECT_EQ(LogAddEntry("nowhere", kLogActivityOk, 1), kLogNoHandheld);
  // Now the variable is set but names a folder that was never created, which must give the same
  // answer as no variable at all.
  platform::SetEnvironment(kHandheldVariable, dir_.File("absent"));
  EXPECT_EQ(LogAddEntry("nowhere", kLogActivityOk, 1), kLogNoHandheld);
  EXPECT_FALSE(platform::FileExists(image_.LogPath()));
}

// The parser takes plain bytes, so no handheld is needed. Line numbers in the messages count from
// 1, and a last line without its line feed counts as cut short even if its fields look complete.
TEST(HotSyncLogFile, LinesThatAreNotEntriesAreReported) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"no tabs", "20 text\n", "HotSync log line 1 is not a log entry"},
      {"activity not a number", "x\t\ttext\n", "HotSync log line 1 is not a log entry"},
      {"unknown escape", "20\t\tgood\n21\t\tbad \\q\n", "HotSync log line 2 is not a log entry"},
      {"last line cut", "20\t\tgood\n21\t\tcut", "HotSync log line 2 is cut short"},
  };
  for (const Case& c : cases) {
    try {
      ParseLogEntries(c.bytes);
      // Reached only when the parser accepted the bytes without throwing.
      ADD_FAILURE() << c.what;
    } catch (const ELogCorrupt& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
}

}  // namespace
