// Time stamps of log lines, the log file that takes each line as it is
// logged, and the last lines the window keeps.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/exception.h"
#include "server/log/log_time.h"
#include "server/log/log_file.h"
#include "server/log/recent_lines.h"
#include "server/log/run_log.h"
#include "platform/file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using platform::LocalDateTime;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Checks how a log line is stamped and how a run's lines reach the log file. Fixed times with
// explicit formats give exact stamps. RunLog stamps with the current time, so those tests check
// only the shape of a line or build the expected file from Lines(), which still holds the lines
// after AppendTo.
constexpr LocalDateTime kAfternoon{2006, 12, 21, 16, 30, 5, 0};
// A one-digit hour shows whether the format adds a zero, and 999 milliseconds must not round the
// second up.
constexpr LocalDateTime kMorning{2007, 1, 5, 9, 5, 3, 999};
// Hour 0 has to read as 12 on a 12-hour clock.
constexpr LocalDateTime kMidnight{2007, 1, 5, 0, 0, 0, 0};

// "dd.mm.yyyy <time> : <text>"
bool Stamped(const std::string& line) {
  // Ten characters of date, a blank and the three of " : " make 14, so the fixed indexes below
  // stay in range.
  if (line.size() < 14) return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (line[i] < '0' || line[i] > '9') return false;
  // The search starts behind the date, so the time may have any length or form.
  return line[2] == '.' && line[5] == '.' && line[10] == ' ' && line.find(" : ", 11) != std::string::npos;
}

TEST(LogTime, StampIsDayMonthYearThenTimeInTheHostsFormat) {
  struct Case {
    LocalDateTime time;
    platform::HostTimeFormat format;
    const char* stamp;
  };
  const Case cases[] = {
      {kAfternoon, {"h:mm:ss", ':', "", ""}, "21.12.2006 16:30:05"},
      {kMorning, {"h:mm:ss", ':', "", ""}, "05.01.2007 9:05:03"},
      {kMorning, {"hh:mm:ss", ':', "", ""}, "05.01.2007 09:05:03"},
      // The host's separator and markers, and its 12-hour clock.
      {kAfternoon, {"h:mm:ss ampm", '.', "AM", "PM"}, "21.12.2006 4.30.05 PM"},
      {kMidnight, {"ampm hh:mm", ':', "AM", "PM"}, "05.01.2007 AM 12:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(server::LogTimeStamp(c.time, c.format), c.stamp) << c.format.longTimeFormat;
}

TEST(LogTime, LinesShowTheHostsOwnTime) {
  // One reading of the host's format serves the log and the conduit alike;
  // a Russian locale writes the afternoon as 16:30:05 (whether the hour
  // keeps a leading zero is the locale's choice).
  const platform::HostTimeFormat host = platform::HostLongTimeFormat();
  EXPECT_EQ(server::SystemLongTimeFormat().longTimeFormat, host.longTimeFormat);
  EXPECT_EQ(server::SystemLongTimeFormat().timeSeparator, host.timeSeparator);
  EXPECT_EQ(server::LogLine(kAfternoon, "x"), "21.12.2006 16:30:05 : x");
}

TEST(LogFile, LinesGoInAsTheyAreLoggedAndEachRunEndsItsBlock) {
  TempDir dir;
  std::string path = dir.File("Kadrel.log");
  const std::string first = server::LogLine(kAfternoon, "\xCD\xE0\xF7\xE0\xEB\xEE \xF0\xE0\xE1\xEE\xF2\xFB;");
  ASSERT_TRUE(Stamped(first));
  {
    server::LogFile log(path);
    log.OpenOrCheck();
    EXPECT_FALSE(platform::FileExists(path)) << "made before a line was logged";
    EXPECT_EQ(log.Append(first), "");
    // In the file at once, before the block ends or the file is let go.
    EXPECT_EQ(ReadBytes(path), first + "\r\n");
    EXPECT_EQ(log.Append("two"), "");
    log.EndBlock();
  }
  server::LogFile next(path);
  next.Append("three");
  next.EndBlock();
  EXPECT_EQ(ReadBytes(path), first + "\r\ntwo\r\n\r\nthree\r\n\r\n");
}

TEST(LogFile, AppendsToWhatTheFileHeld) {
  TempDir dir;
  std::string path = dir.File("Kadrel.log");
  WriteBytes(path, "older\r\n\r\n");
  server::LogFile log(path);
  log.OpenOrCheck();
  log.Append("new");
  // Another program appending meanwhile lands after our line, not over it.
  WriteBytes(path, ReadBytes(path) + "other\r\n");
  log.Append("newer");
  log.EndBlock();
  EXPECT_EQ(ReadBytes(path), "older\r\n\r\nnew\r\nother\r\nnewer\r\n\r\n");
}

TEST(LogFile, LinesTheFileRefusedGoInFirstOnceItTakesThem) {
  TempDir dir;
  // A folder where the file should be: no line can be written.
  std::string path = dir.File("Kadrel.log");
  ASSERT_TRUE(platform::MakeDirectory(path));
  server::LogFile log(path);
  EXPECT_NE(log.Append("one"), "");
  EXPECT_NE(log.Append("two"), "");
  try {
    log.EndBlock();
    FAIL() << "the block ended without its lines";
  } catch (const ESystemError& e) {
    EXPECT_NE(std::string(e.what()).find("Kadrel.log"), std::string::npos) << e.what();
  }
  ASSERT_TRUE(std::filesystem::remove(path));
  EXPECT_EQ(log.Append("three"), "");
  log.EndBlock();
  EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\nthree\r\n\r\n");
}

TEST(LogFile, AFileThatCouldNotBeMadeIsToldNamingIt) {
  TempDir dir;
  std::string path = dir.File("missing") + "/Kadrel.log";
  server::LogFile log(path);
  try {
    log.OpenOrCheck();
    FAIL() << "a log in a missing folder was taken";
  } catch (const ESystemError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open the log file \"" + path + "\""), std::string::npos) << e.what();
  }
}

TEST(RecentLines, KeepsAtMostItsLinesAndLetsTheOldestLeaveInBlocks) {
  struct Case {
    std::size_t keep, added;
    std::size_t block, kept, firstKept;  // firstKept: the number of the oldest line still kept
  };
  const Case cases[] = {
      {10000, 9999, 1000, 9999, 0},  {10000, 10000, 1000, 10000, 0}, {10000, 10001, 1000, 9001, 1000},
      {10000, 19000, 1000, 10000, 9000}, {10000, 19001, 1000, 9001, 10000},
      {5, 6, 1, 5, 1}, {1, 3, 1, 1, 2}, {0, 2, 1, 1, 1},  // 0 keeps one all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keep) + " " + std::to_string(c.added));
    server::RecentLines lines(c.keep);
    EXPECT_EQ(lines.Block(), c.block);
    std::size_t left = 0;
    for (std::size_t i = 0; i < c.added; ++i) {
      std::size_t now = lines.Add(std::to_string(i));
      EXPECT_TRUE(now == 0 || now == c.block) << i;
      left += now;
    }
    ASSERT_EQ(lines.Lines().size(), c.kept);
    EXPECT_EQ(left + c.kept, c.added);
    EXPECT_EQ(lines.Lines().front(), std::to_string(c.firstKept));
    EXPECT_EQ(lines.Lines().back(), std::to_string(c.added - 1));
  }
}

}  // namespace
