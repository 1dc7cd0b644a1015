// A write the disk refuses while the server receives a table from a
// handheld over a real loopback connection: the connection ends as a
// failed one, the log names the file and the reason, the records already in
// the file stay readable and nothing else in the agent's folders changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/codepage.h"
#include "platform/file.h"
#include "server/exchange_server.h"
#include "server/folder_paths.h"
#include "server/net/listener.h"
#include "server/net/tcp_channel.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/server/net/recording_tcp_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_faults.h"
#include "tests/support/table_maker.h"
#include "tests/support/temp_dir.h"
#include "tools/handheld/upload_table.h"

using tcp_testing::RecordingHost;
using testing_support::TempDir;

namespace {

const std::string kSep(1, server::kPathSeparator);

std::string SaleLinesFile(const std::string& path, int count) {
  std::vector<std::vector<testing_support::FieldValue>> records;
  for (int i = 1; i <= count; ++i)
    records.push_back({{0, std::to_string(i)}, {3, "7"}, {4, "1.5"}, {5, std::to_string(i)}, {7, "T"}});
  testing_support::MakeTable(path, tables::Flavour::Server, tables::TableId::SALEDET, records);
  return path;
}

// Waits until the file has `size` bytes: the server writes the records of a
// burst together once it has handled them.
bool WaitForSize(const std::string& path, std::uint64_t size) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (platform::FileSizeOf(path) != size) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path().filename().string());
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& piece) {
  for (const std::string& line : lines)
    if (line.find(piece) != std::string::npos) return true;
  return false;
}

// The handheld announces the table, sends two records, and once they are in
// the file a third, whose write finds the disk full: the table's last, so
// that the failure comes as the table is closed, or one before the last, so
// that it comes as the burst is written.
struct Case {
  const char* name;
  int announced;
};

class ReceivedTableFault : public ::testing::TestWithParam<Case> {};

TEST_P(ReceivedTableFault, DiskFullEndsTheConnectionAndKeepsTheRecordsBefore) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string agents = dir.File("agents");
  const std::string ivan = agents + kSep + "Ivan1";
  ASSERT_TRUE(platform::MakeDirectory(agents));
  ASSERT_TRUE(platform::MakeDirectory(ivan));
  ASSERT_TRUE(platform::MakeDirectory(ivan + kSep + "OUT"));
  const std::string office = ivan + kSep + "OUT" + kSep + "ARTICLE.DBF";
  testing_support::MakeTable(office, tables::Flavour::Server, tables::TableId::ARTICLE, {{{0, "5"}}});
  const std::string officeBytes = testing_support::ReadBytes(office);
  // The lines the handheld sends, and the size of a file holding the first two.
  ASSERT_TRUE(platform::MakeDirectory(dir.File("upload")));
  const handheld::UploadTable sales =
      handheld::ReadUploadTable(SaleLinesFile(dir.File("upload") + kSep + "SALEDET.dbf", c.announced));
  const std::uint64_t twoRecords = platform::FileSizeOf(SaleLinesFile(dir.File("two.dbf"), 2));

  RecordingHost host(agents + kSep);
  server::ExchangeServer exchange(host);
  server::Listener& listener = exchange.Listener();
  listener.SetLocalAddress("127.0.0.1");
  listener.SetListenPort(0);
  listener.Start();

  auto channel = server::TcpChannel::Connect("127.0.0.1", static_cast<std::uint16_t>(listener.Port()));
  ASSERT_TRUE(channel->Write(std::string("\x01\xFF\x05", 3) + "Ivan1"));
  std::string reply;
  ASSERT_EQ(channel->ReadLine(20000, reply), server::ReadStatus::Ok);
  ASSERT_EQ(reply, "OK");
  ASSERT_TRUE(channel->Write(handheld::HeaderLine(sales) + "\n" + sales.records[0] + "\n" + sales.records[1] + "\n"));
  const std::string received = ivan + kSep + "IN" + kSep + "SALEDET.dbf";
  ASSERT_TRUE(WaitForSize(received, twoRecords));

  {
    // The next write of any file in this process is the third record's.
    testing_support::FileFaults faults(testing_support::DiskFullAt("FileWrite", 1));
    ASSERT_TRUE(channel->Write(sales.records[2] + "\n"));
    // The server ends the connection without an answer.
    EXPECT_EQ(channel->ReadLine(20000, reply), server::ReadStatus::Closed);
    ASSERT_TRUE(host.WaitForLine(platform::Utf8ToAnsi(" - Соединение завершено")));
  }
  listener.Stop();

  const std::vector<std::string> lines = host.Lines();
  EXPECT_TRUE(AnyLineHas(lines, testing_support::DiskFullMessage("write", received)))
      << "no line names the file and the reason";
  EXPECT_TRUE(host.Finished().empty()) << "a failed exchange is not shown as finished";

  // The file opens, with the records that were in it before the failure first.
  tables::Table table(tables::Flavour::Server, received);
  table.Open();
  std::vector<std::int64_t> ids;
  for (; !table.Eof(); table.Next()) ids.push_back(table.AsInteger(0));
  table.Close();
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 2);
  EXPECT_LE(ids.size(), 3u) << "no record the handheld did not send";

  // The office's table is left as it was (no BYE came), and IN holds only
  // the received file.
  EXPECT_EQ(testing_support::ReadBytes(office), officeBytes);
  EXPECT_EQ(Entries(ivan + kSep + "IN"), std::vector<std::string>{"SALEDET.dbf"});
  EXPECT_EQ(Entries(ivan), (std::vector<std::string>{"IN", "OUT"}));
}

INSTANTIATE_TEST_SUITE_P(WhereTheWriteFails, ReceivedTableFault,
                         ::testing::Values(Case{"ClosingTheTable", 3}, Case{"WritingABurst", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
