// The server's settings file: CONFIG and LOCATION with their defaults, and
// the running settings made from CONFIG.
#include "server/settings/server_settings.h"

#include <gtest/gtest.h>

#include "server/folder_paths.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using server::ServerConfig;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

TEST(ServerSettings, ConfigValuesAndDefaults) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file at all
    ServerConfig expected;
  };
  // The expected values stand in the order path, port, timeout, detail, greeting, idle, allow.
  // IDLE=5m gives 300, not 5: a value that is not a number as a whole counts as missing. TIMEOUT=0
  // stays 0, because zero is a value and does not call for the default.
  const Case cases[] = {
      {"no file", nullptr, {"", 18000, 1, false, 30, 300, ""}},
      {"no CONFIG section", "[LOCATION]\r\nTOP=1\r\n", {"", 18000, 1, false, 30, 300, ""}},
      {"every key",
       "[CONFIG]\r\nPATH=C:\\Agents\r\nPORT=18001\r\nTIMEOUT=5\r\nDETAIL=1\r\nGREETING=10\r\nIDLE=0\r\n"
       "ALLOW=10.0.0.0/8, ::1\r\n",
       {"C:\\Agents", 18001, 5, true, 10, 0, "10.0.0.0/8, ::1"}},
      {"some keys", "[CONFIG]\r\nTIMEOUT=0\r\n", {"", 18000, 0, false, 30, 300, ""}},
      {"unreadable numbers", "[CONFIG]\r\nPORT=port\r\nTIMEOUT=1s\r\nDETAIL=on\r\nGREETING=x\r\nIDLE=5m\r\n",
       {"", 18000, 1, false, 30, 300, ""}},
      {"any integer but 0 is on", "[CONFIG]\r\nDETAIL=-3\r\n", {"", 18000, 1, true, 30, 300, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case keeps the file of one from being read by the next, which the
    // case without a file depends on.
    TempDir dir;
    std::string path = dir.File("Kadrel.ini");
    if (c.file) WriteBytes(path, c.file);
    ServerConfig config = server::ReadServerConfig(path);
    EXPECT_EQ(config.path, c.expected.path);
    EXPECT_EQ(config.port, c.expected.port);
    EXPECT_EQ(config.timeout, c.expected.timeout);
    EXPECT_EQ(config.detail, c.expected.detail);
    EXPECT_EQ(config.greeting, c.expected.greeting);
    EXPECT_EQ(config.idle, c.expected.idle);
    EXPECT_EQ(config.allow, c.expected.allow);
  }
}

// LANGDRIVER chooses the label of received tables: OEM in any letter case,
// anything else the default ANSI.
TEST(ServerSettings, LanguageDriverLabelOfReceivedTables) {
  struct Case {
    const char* file;
    bool oem;
  };
  const Case cases[] = {
      {"[CONFIG]\r\n", false},         {"[CONFIG]\r\nLANGDRIVER=ANSI\r\n", false},
      {"[CONFIG]\r\nLANGDRIVER=OEM\r\n", true}, {"[CONFIG]\r\nLANGDRIVER=oem\r\n", true},
      {"[CONFIG]\r\nLANGDRIVER=866\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    std::string path = dir.File("Kadrel.ini");
    WriteBytes(path, c.file);
    ServerConfig config = server::ReadServerConfig(path);
    EXPECT_EQ(config.oemLanguageDriver, c.oem);
    // The label must also survive the step from the file's values to the running settings.
    EXPECT_EQ(server::RunningSettingsFrom(config).oemLabel, c.oem);
  }
}

TEST(ServerSettings, PeerLimitsOutsideTheirRangeFallBackToTheDefaults) {
  struct Case {
    int greeting, idle;
    int runningGreeting, runningIdle;
  };
  // Greeting may be 0 to 3600 seconds and idle 0 to 86400, both ends included. A value outside is
  // replaced by the default and not cut to the nearest end: 3601 gives 30, not 3600, and 86401
  // gives 300.
  const Case cases[] = {
      {30, 300, 30, 300},   {0, 0, 0, 0},         {3600, 86400, 3600, 86400},
      {3601, 86401, 30, 300}, {-1, -1, 30, 300},  // never "no limit" by mistake
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.greeting) + " " + std::to_string(c.idle));
    // The range is applied when the running settings are made, so the config is filled directly
    // and no file is needed.
    ServerConfig config;
    config.greeting = c.greeting;
    config.idle = c.idle;
    server::RunningSettings running = server::RunningSettingsFrom(config);
    EXPECT_EQ(running.greetingSeconds, c.runningGreeting);
    EXPECT_EQ(running.idleSeconds, c.runningIdle);
  }
}

// The lines the window keeps: set by hand, read at start, never rewritten
// by the settings dialog's save.
TEST(ServerSettings, LogLinesAndTheirRange) {
  struct Case {
    const char* file;
    int logLines;
  };
  // The range is 1 to 100000 with both ends kept, and reading the file already applies it. 100001
  // and 0 both give the default 10000 instead of the nearest end.
  const Case cases[] = {
      {"", 10000},
      {"[CONFIG]\r\nLOGLINES=500\r\n", 500},
      {"[CONFIG]\r\nLOGLINES=1\r\n", 1},
      {"[CONFIG]\r\nLOGLINES=100000\r\n", 100000},
      {"[CONFIG]\r\nLOGLINES=100001\r\n", 10000},
      {"[CONFIG]\r\nLOGLINES=0\r\n", 10000},
      {"[CONFIG]\r\nLOGLINES=-5\r\n", 10000},
      {"[CONFIG]\r\nLOGLINES=many\r\n", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    std::string path = dir.File("Kadrel.ini");
    WriteBytes(path, c.file);
    EXPECT_EQ(server::ReadServerConfig(path).logLines, c.logLines);
  }
  TempDir dir;
  std::string path = dir.File("Kadrel.ini");
  WriteBytes(path, "[CONFIG]\r\nLOGLINES=2000\r\n");
  // This config was not read from the file and knows nothing of its 2000. Finding 2000 after the
  // save shows that the write left LOGLINES alone, and port 18003 shows that the save took place.
  ServerConfig fromDialog;
  fromDialog.port = 18003;
  server::WriteServerConfig(path, fromDialog);
  EXPECT_EQ(server::ReadServerConfig(path).logLines, 2000);
  EXPECT_EQ(server::ReadServerConfig(path).port, 18003);
}

TEST(ServerSettings, RunningSettingsFromConfig) {
  const std::string sep(1, server::kPathSeparator);
  struct Case {
    std::string path;
    int timeout;
    std::string runningPath;
    int runningTimeout;
  };
  // A separator is added only where it is missing, so "agents" and the same path with a separator
  // give one result. The time-out has no fallback like that of the peer limits: -1 wraps modulo
  // 65536 to 65535.
  const Case cases[] = {
      {"", 1, "", 1},  // an empty PATH stays empty: agents are looked up from the current folder
      {"agents", 1, "agents" + sep, 1},
      {"agents" + sep, 15, "agents" + sep, 15},
      {"agents", 0, "agents" + sep, 0},
      {"agents", -1, "agents" + sep, 65535},  // held as a 16-bit unsigned number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.timeout));
    server::RunningSettings running = server::RunningSettingsFrom({c.path, 18000, c.timeout, true, 30, 300, ""});
    EXPECT_EQ(running.path, c.runningPath);
    EXPECT_EQ(running.timeoutSeconds, c.runningTimeout);
    EXPECT_TRUE(running.detail);
  }
}

// Saved from the dialog, PATH always ends with a separator: an empty one
// becomes a lone separator, and one that ends with a separator of the
// platform keeps it alone. A backslash is a letter of a name on Linux, so
// there it gets a '/' after it.
TEST(ServerSettings, RunningSettingsFromTheDialogAlwaysEndThePathWithOneSeparator) {
  // The expected paths depend on the platform the test is built for, so each is chosen at compile
  // time by its separator.
  constexpr bool kWindows = server::kPathSeparator == '\\';
  struct Case {
    std::string path, running;
  };
  const Case cases[] = {
      {"", kWindows ? "\\" : "/"},
      {"C:\\a", kWindows ? "C:\\a\\" : "C:\\a/"},
      {"C:\\a\\", kWindows ? "C:\\a\\" : "C:\\a\\/"},
      {"C:/a/", "C:/a/"},  // '/' separates on Windows too: no second one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ServerConfig config{c.path, 18000, 7, true, 20, 600, ""};
    // Differs from RunningSettingsFrom for an empty PATH, which that function leaves empty. The
    // checks after the path show that the other values pass through unchanged.
    server::RunningSettings running = server::RunningSettingsFromDialog(config);
    EXPECT_EQ(running.path, c.running);
    EXPECT_EQ(running.timeoutSeconds, 7);
    EXPECT_TRUE(running.detail);
    EXPECT_EQ(running.greetingSeconds, 20);
    EXPECT_EQ(running.idleSeconds, 600);
  }
}

TEST(ServerSettings, ConfigWrittenReadsBackAndLeavesLocationAlone) {
  TempDir dir;
  std::string path = dir.File("Kadrel.ini");
  WriteBytes(path, "[LOCATION]\r\nTOP=5\r\n");
  // The values are given by position: after the allow list come the OEM label, guesses, lockout
  // and perAddress. A member added in the middle of ServerConfig would shift them.
  server::WriteServerConfig(path, {"C:\\Agents\\", 18002, 3, true, 20, 600, "192.168.1.0/24", true, 4, 30, 2});
  ServerConfig config = server::ReadServerConfig(path);
  EXPECT_EQ(config.path, "C:\\Agents\\");
  EXPECT_EQ(config.port, 18002);
  EXPECT_EQ(config.timeout, 3);
  EXPECT_TRUE(config.detail);
  EXPECT_EQ(config.greeting, 20);
  EXPECT_EQ(config.idle, 600);
  EXPECT_EQ(config.allow, "192.168.1.0/24");
  EXPECT_TRUE(config.oemLanguageDriver);
  EXPECT_EQ(config.guesses, 4);
  EXPECT_EQ(config.lockout, 30);
  EXPECT_EQ(config.perAddress, 2);
  EXPECT_EQ(server::ReadWindowPlacement(path).top, 5);
  // Comparing bytes pins what reading back cannot show: the old section stays first, a blank line
  // parts the two, the keys keep this order and lines end in CR LF. LOGLINES is not written at
  // all, although the config has a value for it.
  EXPECT_EQ(ReadBytes(path),
            "[LOCATION]\r\nTOP=5\r\n\r\n[CONFIG]\r\nPATH=C:\\Agents\\\r\nPORT=18002\r\nTIMEOUT=3\r\nDETAIL=1\r\n"
            "GREETING=20\r\nIDLE=600\r\nALLOW=192.168.1.0/24\r\nLANGDRIVER=OEM\r\nGUESSES=4\r\nLOCKOUT=30\r\nPERADDR=2\r\n");
}

TEST(ServerSettings, WindowPlacementDefaultsAndRoundTrip) {
  TempDir dir;
  std::string path = dir.File("Kadrel.ini");
  // No file exists yet, so these are the defaults, and reading them must not fail.
  server::WindowPlacement first = server::ReadWindowPlacement(path);
  EXPECT_EQ(first.top, 147);
  EXPECT_EQ(first.left, 261);
  EXPECT_EQ(first.height, 244);
  EXPECT_EQ(first.width, 413);
  // The order is top, left, height, width. Four different numbers make a swapped pair show up in
  // the checks below.
  server::WriteWindowPlacement(path, {10, 20, 300, 400});
  server::WindowPlacement back = server::ReadWindowPlacement(path);
  EXPECT_EQ(back.top, 10);
  EXPECT_EQ(back.left, 20);
  EXPECT_EQ(back.height, 300);
  EXPECT_EQ(back.width, 400);
  // The file exists now but was written with a placement only, so the port still comes from the
  // defaults.
  EXPECT_EQ(server::ReadServerConfig(path).port, 18000);
}

}  // namespace
