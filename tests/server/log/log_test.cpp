// Time stamps of log lines and the block a run appends to the log file.
#include <gtest/gtest.h>

#include "platform/exception.h"
#include "server/log/log_time.h"
#include "server/log/run_log.h"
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

TEST(RunLog, LinesAreStampedAndKept) {
  server::RunLog log;
  log.Add("\xCD\xE0\xF7\xE0\xEB\xEE \xF0\xE0\xE1\xEE\xF2\xFB;");  // "Начало работы;" in CP1251
  log.Add("IP: 127.0.0.1 - x");
  ASSERT_EQ(log.Lines().size(), 2u);
  for (const std::string& line : log.Lines()) EXPECT_TRUE(Stamped(line)) << line;
  // 17 is the three bytes of " : " plus the 14 bytes of the text, one byte per letter in CP1251.
  EXPECT_EQ(log.Lines()[0].substr(log.Lines()[0].size() - 17), " : \xCD\xE0\xF7\xE0\xEB\xEE \xF0\xE0\xE1\xEE\xF2\xFB;");
}

TEST(RunLog, EachRunAppendsItsBlockWithCrLfAndAnEmptyLine) {
  TempDir dir;
  std::string path = dir.File("Kadrel.log");
  server::RunLog first;
  first.Add("one");
  first.Add("\xC0\xE1\xE2");
  first.AppendTo(path);
  server::RunLog second;
  second.Add("two");
  second.AppendTo(path);

  // Each line ends in CR LF, and one more CR LF closes the block of each run.
  std::string expected = first.Lines()[0] + "\r\n" + first.Lines()[1] + "\r\n\r\n" + second.Lines()[0] + "\r\n\r\n";
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(RunLog, AppendsToWhatTheFileHeld) {
  TempDir dir;
  std::string path = dir.File("Kadrel.log");
  WriteBytes(path, "older\r\n\r\n");
  server::RunLog log;
  log.Add("new");
  log.AppendTo(path);
  EXPECT_EQ(ReadBytes(path), "older\r\n\r\n" + log.Lines()[0] + "\r\n\r\n");
}

TEST(RunLog, UnwritableFileFailsNamingIt) {
  TempDir dir;
  server::RunLog log;
  log.Add("x");
  // The folder "missing" is not created, so the file cannot be opened.
  std::string path = dir.File("missing") + "/Kadrel.log";
  try {
    log.AppendTo(path);
    // FAIL records the failure and returns from the test.
    FAIL() << "wrote into a missing folder";
  } catch (const ESystemError& e) {
    EXPECT_NE(std::string(e.what()).find("Kadrel.log"), std::string::npos) << e.what();
  }
}

}  // namespace
