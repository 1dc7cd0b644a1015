// What kadreld leaves in the tables when things go wrong on the server's
// side: a disk that fills up in the middle of an upload (a small tmpfs, when
// the test may mount one), and an office table whose last record an earlier
// crash has torn.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/server/daemon/kadreld_fixture.h"

using testing_support::AwaitFileText;
using testing_support::Contains;
using program_driver::Finished;
using testing_support::Kadreld;
using testing_support::LoopbackClient;
using testing_support::DbfHeaderRecordCount;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

// Waits until the file holds `one` or `other`; false after a generous limit.
bool AwaitEither(const std::string& path, const std::string& one, const std::string& other) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    std::string text = platform::FileExists(path) ? ReadBytes(path) : std::string();
    if (Contains(text, one) || Contains(text, other)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// SALEPAY as the server creates it.
constexpr std::size_t kSalePayHeader = 353, kSalePayRecord = 328;

class KadreldFullDisk : public Kadreld {
protected:
  void SetUp() override {
    Kadreld::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs for the agents' folder needs root";
    // 256 KiB: room for a few hundred records of SALEPAY.
    if (mount("tmpfs", agents_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs on " << agents_ << ": " << std::strerror(errno);
    mounted_ = true;
    ASSERT_TRUE(platform::MakeDirectory(ivan_));
  }
  void TearDown() override {
    if (mounted_) umount2(agents_.c_str(), MNT_DETACH);
  }
  bool mounted_ = false;
};

TEST_F(KadreldFullDisk, FailedWriteCutsTheTableBackToItsWholeRecordsAndCountsThem) {
  WriteSettings(0, true);  // each record line logged: the test sees a burst handled
  int port = Start();
  ASSERT_NE(port, 0);
  LoopbackClient client(port);
  client.Send(std::string("\x01\xFF\x05") + "Ivan1");
  ASSERT_EQ(client.ReadLine(), "OK");
  // Far more than fits, in bursts of 100 records, each sent once the one
  // before has been handled, until the server says the disk is full.
  constexpr int kRecords = 3000, kBurst = 100;
  const std::string full = "No space left on device";
  client.Send(platform::Utf8ToAnsi("SALEPAY·" + std::to_string(kRecords) + "\n"));
  for (int id = 1; id <= kRecords; id += kBurst) {
    std::string burst;
    for (int i = id; i < id + kBurst; ++i) burst += platform::Utf8ToAnsi(std::to_string(i) + "·7·25.12.2006\n");
    try {
      client.Send(burst);
    } catch (const std::exception&) {
      break;  // the server has ended the connection
    }
    const std::string handled = " - Прием данных: " + std::to_string(id + kBurst - 1) + "·7·25.12.2006\n";
    ASSERT_TRUE(AwaitEither(StdoutPath(), handled, full));
    if (Contains(ReadBytes(StdoutPath()), full)) break;
  }
  // The server ends the connection without a reply.
  LoopbackClient::Received end = client.ReadToEnd();
  EXPECT_EQ(end.bytes, "");
  EXPECT_NE(end.end, LoopbackClient::End::StillOpen);
  const std::string path = ivan_ + "/IN/SALEPAY.dbf";
  ASSERT_TRUE(AwaitFileText(StdoutPath(), "IP: 127.0.0.1 - Соединение завершено"));
  EXPECT_EQ(Stop(), 0);

  std::vector<std::string> texts = LogTexts();
  const std::string failure = "Cannot write file \"" + path + "\": No space left on device";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), failure), 1) << ReadBytes(StdoutPath());

  // Whole records only, the end byte after them, and the header counts them.
  std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), kSalePayHeader);
  const std::size_t records = (bytes.size() - kSalePayHeader - 1) / kSalePayRecord;
  EXPECT_GT(records, 0u);
  EXPECT_LT(records, static_cast<std::size_t>(kRecords));
  EXPECT_EQ(bytes.size(), kSalePayHeader + records * kSalePayRecord + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(DbfHeaderRecordCount(bytes), records);
  tables::Table received(tables::Flavour::Server, path);
  received.Open();
  EXPECT_EQ(received.TornTailBytes(), 0u);
  std::int64_t expected = 0;
  for (; !received.Eof(); received.Next()) EXPECT_EQ(received.AsInteger(0), ++expected);
  EXPECT_EQ(expected, static_cast<std::int64_t>(records));
  received.Close();
}

TEST_F(Kadreld, OfficeTableWithATornLastRecordIsSentWithoutItAndTheLogSaysSo) {
  MakeOfficeTables();
  const std::string client = ivan_ + "/OUT/CLIENT.DBF";
  std::string bytes = ReadBytes(client);
  ASSERT_EQ(bytes.back(), '\x1A');
  // The office program died while it wrote a second record.
  WriteBytes(client, bytes.substr(0, bytes.size() - 1) + " 8       12.5");
  int port = Start();
  ASSERT_NE(port, 0);
  Finished handheld = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1", "--no-bye",
                                "--receive", dir_.File("received")});
  EXPECT_EQ(handheld.exitCode, 0) << handheld.out << handheld.err;
  EXPECT_TRUE(Contains(handheld.out, "received CLIENT: 1 announced, 1 lines")) << handheld.out;
  EXPECT_EQ(Stop(), 0);
  std::vector<std::string> texts = LogTexts();
  const std::string told =
      "IP: 127.0.0.1 - Таблица " + client + ": последняя запись не полная (13 байт), она пропущена";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), told), 1) << ReadBytes(StdoutPath());
}

}  // namespace
