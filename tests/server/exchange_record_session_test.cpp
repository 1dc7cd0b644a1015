// Every connection with a known agent leaves its entry in the record of
// exchanges: how it ended, what went each way, the error that ended it.
#include <gtest/gtest.h>

#include "server/exchange_end.h"
#include "server/exchanges/exchange_record.h"
#include "server/exchanges/exchange_record_text.h"
#include "server/texts.h"
#include "tests/server/exchange_fixture.h"

namespace server_testing {
namespace {

using server::AgentExchange;
using server::ExchangeResult;

class ExchangeRecordSessions : public ExchangeTest {
protected:
  // The record's entry of the agent; an entry with started == 0 when it has none.
  AgentExchange EntryOf(const std::string& agent) {
    for (const AgentExchange& e : server::AgentsAndLastExchanges(work_))
      if (e.agent == agent) return e;
    ADD_FAILURE() << "no folder for " << agent;
    return {};
  }

  AgentExchange boxSaw_;
};

TEST_F(ExchangeRecordSessions, EachWayAConnectionEndsIsRecorded) {
  struct Case {
    const char* name;
    std::string input;
    server::ReadStatus end;
    ExchangeResult result;
    std::uint32_t tablesReceived, recordsReceived, tablesSent, recordsSent;
    std::string error;  // UTF-8
  };
  const Case cases[] = {
      {"upload, download and BYE", Greeting("Ivan1") + A("SALEPAY·2\n11\n12\nWAITING\nBYE\n"),
       server::ReadStatus::Closed, ExchangeResult::Completed, 1, 2, 2, 3, ""},
      {"broken in the middle of a table", Greeting("Ivan1") + A("SALEPAY·3\n11\n"), server::ReadStatus::Lost,
       ExchangeResult::Broken, 1, 1, 0, 0, "Соединение не ожиданно разорвано"},
      {"closed by the handheld without BYE", Greeting("Ivan1") + "WAITING\n", server::ReadStatus::Closed,
       ExchangeResult::Broken, 0, 0, 2, 3, ""},
      {"a table the server does not know", Greeting("Ivan1") + A("NOTHING·1\n"), server::ReadStatus::Closed,
       ExchangeResult::Failed, 0, 0, 0, 0, "Таблица 'NOTHING' не существует!"},
      {"a header without a count", Greeting("Ivan1") + A("SALEPAY·x\n"), server::ReadStatus::Closed,
       ExchangeResult::Failed, 0, 0, 0, 0, "Не корректный формат данных!"},
  };
  MakeAgent("Ivan1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOffice("Ivan1", "ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"1"}}, {{"2"}}}));
    PutOffice("Ivan1", "CLIENT.DBF", OfficeDbf(kOfficeClient, {{{"7"}}}));
    const std::int64_t before = server::UnixTimeNow();
    auto channel = std::make_unique<server::MemoryChannel>("10.0.0.7");
    channel->Feed(c.input);
    channel->EndWith(c.end);
    EXPECT_FALSE(Start(*channel));
    dm_.TCPServerDisconnect(*channel);

    const AgentExchange e = EntryOf("Ivan1");
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(e.address, "10.0.0.7");
    EXPECT_GE(e.started, before);
    EXPECT_GE(e.ended, e.started);
    EXPECT_LE(e.ended, server::UnixTimeNow());
    EXPECT_EQ(e.tablesReceived, c.tablesReceived);
    EXPECT_EQ(e.recordsReceived, c.recordsReceived);
    EXPECT_EQ(e.tablesSent, c.tablesSent);
    EXPECT_EQ(e.recordsSent, c.recordsSent);
    EXPECT_EQ(platform::AnsiToUtf8(e.lastError), c.error);
    // The host hears of the same entry, once.
    ASSERT_EQ(host_.recorded.size(), 1u);
    EXPECT_EQ(host_.recorded[0].result, c.result);
    EXPECT_EQ(host_.recorded[0].ended, e.ended);
    host_.recorded.clear();
  }
}

// A second connection for the agent announces the table the first is still
// receiving: its entry says so, and the first's completed exchange then
// takes the agent's line.
TEST_F(ExchangeRecordSessions, ASecondUploadRefusedIsRecordedAsSuch) {
  MakeAgent("Ivan1");
  server::MemoryChannel first("10.0.0.7"), second("10.0.0.8");
  first.Feed(Greeting("Ivan1") + A("SALEPAY·2\n1\n"));
  EXPECT_TRUE(Start(first));
  second.Feed(Greeting("Ivan1") + A("SALEPAY·1\n9\n"));
  EXPECT_FALSE(Start(second));
  dm_.TCPServerDisconnect(second);

  AgentExchange refused = EntryOf("Ivan1");
  EXPECT_EQ(refused.result, ExchangeResult::RefusedSecondUpload);
  EXPECT_EQ(refused.address, "10.0.0.8");
  EXPECT_EQ(refused.lastError, server::TableBusyText("SALEPAY"));

  first.Feed("2\nBYE\n");
  EXPECT_FALSE(Continue(first));
  dm_.TCPServerDisconnect(first);
  AgentExchange completed = EntryOf("Ivan1");
  EXPECT_EQ(completed.result, ExchangeResult::Completed);
  EXPECT_EQ(completed.address, "10.0.0.7");
  EXPECT_EQ(completed.recordsReceived, 2u);
}

// Only a connection whose agent has a folder has an entry: a name without a
// folder, or no greeting at all, leaves the record as it was.
TEST_F(ExchangeRecordSessions, ConnectionsWithoutAKnownAgentLeaveNoEntry) {
  MakeAgent("Ivan1");
  Session(Greeting("Nobody") + "BYE\n");
  Session(std::string("\x02\x03", 2));
  Session("", server::ReadStatus::Lost);
  EXPECT_FALSE(platform::FileExists(work_ + server::kExchangeRecordFileName));
  EXPECT_EQ(EntryOf("Ivan1").started, 0);
  EXPECT_TRUE(host_.recorded.empty());
}

// The entry of a graceful end is written before the information box, which
// may wait for the operator: the office sees it meanwhile.
TEST_F(ExchangeRecordSessions, TheEntryIsThereBeforeTheBoxIsClosed) {
  MakeAgent("Ivan1");
  host_.boxWaits = true;
  host_.onFinished = [this] { boxSaw_ = EntryOf("Ivan1"); };
  Session(Greeting("Ivan1") + "BYE\n");
  EXPECT_EQ(boxSaw_.result, ExchangeResult::Completed);
  EXPECT_NE(boxSaw_.started, 0);
}

// A record that cannot be written never costs the exchange: it is logged,
// and the handheld got its answers all the same.
TEST_F(ExchangeRecordSessions, ARecordThatCannotBeWrittenIsLogged) {
  MakeAgent("Ivan1");
  // A folder in the record's place: it can be neither read nor replaced.
  ASSERT_TRUE(platform::MakeDirectory(work_ + server::kExchangeRecordFileName));
  std::unique_ptr<server::MemoryChannel> channel = Session(Greeting("Ivan1") + "WAITING\nBYE\n");
  EXPECT_EQ(channel->Lines(), (std::vector<std::string>{"OK", "WAITING"}));
  bool logged = false;
  for (const std::string& line : host_.log)
    logged = logged || line.rfind(platform::AnsiToUtf8(server::ExchangeRecordNotWrittenText("")), 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_EQ(host_.recorded.size(), 1u);
}

}  // namespace
}  // namespace server_testing
