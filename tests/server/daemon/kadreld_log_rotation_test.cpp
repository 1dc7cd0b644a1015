// kadreld's log file under rotation: moved away, then SIGHUP, and the next
// line makes a new file; the shipped logrotate file doing just that, run
// by the real logrotate, with nothing lost or doubled between the two files.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/server/daemon/kadreld_fixture.h"

using testing_support::AwaitFileText;
using testing_support::Contains;
using program_driver::Finished;
using testing_support::Kadreld;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

class KadreldLogRotation : public Kadreld {
protected:
  // After the rotation: an exchange goes to the new file, and the two files
  // together hold the run's block as standard output shows it.
  void ExchangeAndCheck(int port, const std::string& rotated) {
    const std::string log = dir_.File("Kadrel.log");
    ASSERT_TRUE(AwaitFileText(log, "Файл лога открыт заново;\r\n"));
    Finished handheld = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1"});
    EXPECT_EQ(handheld.exitCode, 0) << handheld.err;
    EXPECT_EQ(Stop(), 0);
    const std::string before = ReadBytes(rotated), after = ReadBytes(log);
    EXPECT_TRUE(Contains(before, "Начало работы;\r\n"));
    EXPECT_FALSE(Contains(before, "Агент Ivan1"));
    EXPECT_TRUE(Contains(after, "IP: 127.0.0.1 - Агент Ivan1\r\n"));
    EXPECT_EQ(before + after, LogBlock());
  }
};

TEST_F(KadreldLogRotation, SighupMakesANewFileAfterTheOldOneWasMoved) {
  int port = Start();
  ASSERT_NE(port, 0);
  const std::string log = dir_.File("Kadrel.log");
  ASSERT_TRUE(AwaitFileText(log, "Начало работы;\r\n"));
  std::filesystem::rename(log, log + ".1");
  server_->Signal(SIGHUP);
  ExchangeAndCheck(port, log + ".1");
}

TEST_F(KadreldLogRotation, ShippedLogrotateFileRotatesWithoutCopyingOrLosingLines) {
  if (!std::filesystem::exists("/usr/sbin/logrotate")) GTEST_SKIP() << "logrotate is not installed";
  std::string shipped = ReadBytes(LOGROTATE_FILE);
  for (const std::string& line : testing_support::ReadLines(LOGROTATE_FILE))
    EXPECT_NE(line.substr(line.find_first_not_of(" \t") == std::string::npos ? 0 : line.find_first_not_of(" \t"), 12),
              "copytruncate");
  int port = Start();
  ASSERT_NE(port, 0);
  const std::string log = dir_.File("Kadrel.log");
  ASSERT_TRUE(AwaitFileText(log, "Начало работы;\r\n"));

  // The shipped rules for this test's log file and this daemon: its path,
  // no user switch (the test's folder is the test's own), and the signal
  // sent to this process instead of through systemd.
  const std::string packagedPath = "/var/log/ventara/Kadrel.log", unitSignal = "systemctl kill";
  ASSERT_TRUE(Contains(shipped, packagedPath));
  shipped.replace(shipped.find(packagedPath), packagedPath.size(), log);
  std::size_t su = shipped.find("\tsu ");
  ASSERT_NE(su, std::string::npos);
  shipped.erase(su, shipped.find('\n', su) + 1 - su);
  std::size_t signal = shipped.find(unitSignal);
  ASSERT_NE(signal, std::string::npos);
  std::size_t lineEnd = shipped.find('\n', signal);
  shipped.replace(signal, lineEnd - signal, "kill -HUP " + std::to_string(server_->Pid()));
  const std::string rules = dir_.File("logrotate.conf");
  WriteBytes(rules, shipped);

  Finished rotate = program_driver::RunProgram("/usr/sbin/logrotate", {"-f", "-s", dir_.File("logrotate.state"), rules},
                                                dir_.Path());
  ASSERT_EQ(rotate.exitCode, 0) << rotate.out << rotate.err;
  // delaycompress: the first rotated file stays plain.
  ExchangeAndCheck(port, log + ".1");
}

}  // namespace
