// The record of exchanges in an agents' folder: updates one entry per agent,
// replaces the file whole, starts a damaged one anew, and is read together
// with the agents' folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/path.h"
#include "server/exchanges/exchange_record.h"
#include "server/exchanges/exchange_record_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

namespace {

using server::AgentExchange;
using server::ExchangeResult;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

class ExchangeRecord : public ::testing::Test {
protected:
  ExchangeRecord() : root_(dir_.File("agents")) { platform::MakeDirectory(root_); }

  void MakeAgent(const std::string& name) { ASSERT_TRUE(platform::MakeDirectory(Agent(name))); }
  std::string Agent(const std::string& name) const { return platform::WithTrailingSeparator(root_) + name; }
  std::string RecordFile() const { return platform::WithTrailingSeparator(root_) + server::kExchangeRecordFileName; }

  static AgentExchange Entry(const std::string& agent, std::int64_t started, ExchangeResult result,
                             std::uint32_t received = 0, const std::string& error = "") {
    AgentExchange e;
    e.agent = agent;
    e.started = started;
    e.ended = started + 30;
    e.address = "10.0.0.7";
    e.result = result;
    e.tablesReceived = received ? 1 : 0;
    e.recordsReceived = received;
    e.lastError = error;
    return e;
  }

  void Update(const AgentExchange& entry) {
    server::UpdateExchangeRecord(root_, entry, [this](const std::string& line) { notices_.push_back(line); });
  }

  // agent: started, or 0 for an agent without an exchange.
  std::vector<std::pair<std::string, std::int64_t>> Listed() const {
    std::vector<std::pair<std::string, std::int64_t>> listed;
    for (const AgentExchange& e : server::AgentsAndLastExchanges(root_)) listed.emplace_back(e.agent, e.started);
    return listed;
  }

  std::size_t RecordLines() const { return testing_support::ReadLines(RecordFile()).size(); }

  testing_support::TempDir dir_;
  std::string root_;
  std::vector<std::string> notices_;
};

using Listing = std::vector<std::pair<std::string, std::int64_t>>;

TEST_F(ExchangeRecord, AFreshFolderListsItsAgentsWithoutExchanges) {
  MakeAgent("Petr");
  MakeAgent("Ivan1");
  // A file beside the agents is no agent.
  WriteBytes(Agent("notes.txt"), "x");
  EXPECT_EQ(Listed(), (Listing{{"Ivan1", 0}, {"Petr", 0}}));
  EXPECT_FALSE(platform::FileExists(RecordFile()));
  EXPECT_TRUE(server::AgentsAndLastExchanges(dir_.File("no such folder")).empty());
}

TEST_F(ExchangeRecord, EachAgentKeepsOnlyItsLastExchange) {
  const std::string cyrillic = platform::Utf8ToAnsi("Иван");
  for (const std::string& name : {std::string("Ivan1"), std::string("Petr"), cyrillic}) MakeAgent(name);
  Update(Entry("Ivan1", 1000, ExchangeResult::Broken, 3, platform::Utf8ToAnsi("Соединение не ожиданно разорвано")));
  Update(Entry(cyrillic, 1100, ExchangeResult::Completed, 5));
  Update(Entry("Ivan1", 2000, ExchangeResult::Completed, 7));

  EXPECT_EQ(Listed(), (Listing{{"Ivan1", 2000}, {"Petr", 0}, {cyrillic, 1100}}));
  const std::vector<AgentExchange> agents = server::AgentsAndLastExchanges(root_);
  EXPECT_EQ(agents[0].result, ExchangeResult::Completed);
  EXPECT_EQ(agents[0].recordsReceived, 7u);
  EXPECT_EQ(agents[0].lastError, "");
  EXPECT_EQ(agents[2].recordsReceived, 5u);
  // The header and one line per agent that has exchanged, however many exchanges.
  EXPECT_EQ(RecordLines(), 3u);
  for (int i = 0; i < 20; ++i) Update(Entry("Ivan1", 3000 + i, ExchangeResult::Completed));
  EXPECT_EQ(RecordLines(), 3u);
  EXPECT_TRUE(notices_.empty());
  // Nothing is left beside it.
  EXPECT_FALSE(platform::FileExists(RecordFile() + ".new"));
}

TEST_F(ExchangeRecord, AnAgentWhoseFolderIsGoneIsLeftOut) {
  MakeAgent("Ivan1");
  MakeAgent("Gone");
  Update(Entry("Gone", 1000, ExchangeResult::Completed));
  Update(Entry("Ivan1", 1000, ExchangeResult::Completed));
  ASSERT_EQ(RecordLines(), 3u);
  ASSERT_TRUE(std::filesystem::remove(Agent("Gone")));
  EXPECT_EQ(Listed(), (Listing{{"Ivan1", 1000}}));
  // And the next update drops its line.
  Update(Entry("Ivan1", 2000, ExchangeResult::Completed));
  EXPECT_EQ(RecordLines(), 2u);
}

TEST_F(ExchangeRecord, ADamagedRecordIsStartedAnewWithALogLine) {
  MakeAgent("Ivan1");
  MakeAgent("Petr");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"bytes of another file", std::string("\x03\x7A\x01\x02\x00\x00", 6)},
      {"a header of another program", "name;date\r\nIvan1;yesterday\r\n"},
      {"cut by a crash of an editor", "agent,started,ended,started_utc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices_.clear();
    WriteBytes(RecordFile(), c.bytes);
    // Reading it finds no exchanges, and changes nothing.
    EXPECT_EQ(Listed(), (Listing{{"Ivan1", 0}, {"Petr", 0}}));
    EXPECT_EQ(ReadBytes(RecordFile()), c.bytes);

    Update(Entry("Petr", 5000, ExchangeResult::Failed, 0, "X"));
    EXPECT_EQ(notices_, std::vector<std::string>{server::ExchangeRecordDamagedText(RecordFile())});
    EXPECT_EQ(Listed(), (Listing{{"Ivan1", 0}, {"Petr", 5000}}));
    EXPECT_EQ(RecordLines(), 2u);
  }
  // A missing record is simply made: that is where every office starts.
  notices_.clear();
  ASSERT_TRUE(platform::RemoveFile(RecordFile()));
  Update(Entry("Ivan1", 6000, ExchangeResult::Completed));
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(Listed(), (Listing{{"Ivan1", 6000}, {"Petr", 0}}));
}

// The new record is written beside the old one and renamed over it: a write
// that fails on the way leaves the old record whole, and says why.
TEST_F(ExchangeRecord, AFailedWriteLeavesTheOldRecordWhole) {
  MakeAgent("Ivan1");
  MakeAgent("Petr");
  Update(Entry("Ivan1", 1000, ExchangeResult::Completed, 4));
  const std::string before = ReadBytes(RecordFile());
  for (const char* call : {"FileCreate", "FileWrite", "FileRename"}) {
    SCOPED_TRACE(call);
    testing_support::FileFaults faults(testing_support::DiskFullAt(call, 1));
    try {
      Update(Entry("Petr", 2000, ExchangeResult::Completed));
      ADD_FAILURE() << "the failure is not told";
    } catch (const ESystemError& e) {
      EXPECT_EQ(e.Code(), testing_support::kDiskFull);
    }
    EXPECT_EQ(ReadBytes(RecordFile()), before);
    EXPECT_EQ(Listed(), (Listing{{"Ivan1", 1000}, {"Petr", 0}}));
    EXPECT_FALSE(platform::FileExists(RecordFile() + ".new"));
  }
  // One left behind by a crash is written over by the next update.
  WriteBytes(RecordFile() + ".new", "half");
  Update(Entry("Petr", 3000, ExchangeResult::Completed));
  EXPECT_EQ(Listed(), (Listing{{"Ivan1", 1000}, {"Petr", 3000}}));
  EXPECT_FALSE(platform::FileExists(RecordFile() + ".new"));
}

// The office keeps its agents in a folder with a Russian name, as
// "C:\Вентара\Агенты": the record is written, read and updated there.
TEST_F(ExchangeRecord, AnAgentsFolderWithARussianNameHoldsItsRecord) {
  root_ = dir_.Path() + platform::kPathSeparator + platform::Utf8ToAnsi("Агенты");
  ASSERT_TRUE(platform::MakeDirectory(root_));
  const std::string agent = platform::Utf8ToAnsi("Иванов");
  MakeAgent(agent);
  Update(Entry(agent, 1000, ExchangeResult::Completed, 2));
  Update(Entry(agent, 2000, ExchangeResult::Broken, 3));
  EXPECT_EQ(Listed(), (Listing{{agent, 2000}}));
  EXPECT_EQ(RecordLines(), 2u);
  EXPECT_TRUE(notices_.empty());
}

// Connections of many agents that end at the same moment: every one's entry
// is in the record afterwards, none written over by another's update.
TEST_F(ExchangeRecord, ExchangesEndingTogetherAllReachTheRecord) {
  constexpr int kAgents = 16;
  for (int i = 0; i < kAgents; ++i) MakeAgent("Agent" + std::to_string(100 + i));
  std::vector<std::thread> threads;
  for (int i = 0; i < kAgents; ++i)
    threads.emplace_back([this, i] {
      server::UpdateExchangeRecord(root_, Entry("Agent" + std::to_string(100 + i), 1000 + i, ExchangeResult::Completed),
                                   {});
    });
  for (std::thread& t : threads) t.join();
  Listing expected;
  for (int i = 0; i < kAgents; ++i) expected.emplace_back("Agent" + std::to_string(100 + i), 1000 + i);
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(RecordLines(), kAgents + 1u);
}

}  // namespace
