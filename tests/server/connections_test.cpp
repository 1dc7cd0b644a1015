// Several connections at once: records kept apart, host requests one at a
// time, and the listener's notices about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <exception>
#include <stdexcept>
#include <thread>

#include "server/ordered_host.h"
#include "server/texts.h"
#include "tests/server/exchange_fixture.h"

namespace server_testing {
namespace {

class Connections : public ExchangeTest {};

// Two handhelds behind one address (one NAT, say), their exchanges
// interleaved line by line: neither disturbs the other's state, files or
// record, and the one that ends first leaves the other's record alone.
TEST_F(Connections, SameAddressKeptApart) {
  MakeAgent("Ivan1");
  MakeAgent("Petr");
  PutOffice("Ivan1", "ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"1"}}}));
  PutOffice("Petr", "ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"2"}}}));
  server::MemoryChannel first("10.0.0.7"), second("10.0.0.7");

  first.Feed(Greeting("Ivan1") + A("SALEPAY·2\n11\n"));
  EXPECT_TRUE(Start(first));
  second.Feed(Greeting("Petr") + A("SALEPAY·1\n21\n"));
  EXPECT_TRUE(Start(second));
  first.Feed("12\n");
  EXPECT_TRUE(Continue(first));
  second.Feed("BYE\n");
  EXPECT_FALSE(Continue(second));
  dm_.TCPServerDisconnect(second);
  first.Feed("WAITING\nBYE\n");
  EXPECT_FALSE(Continue(first));
  dm_.TCPServerDisconnect(first);

  EXPECT_EQ(first.Lines(), (std::vector<std::string>{"OK", A("ARTICLE·1"), A("1··"), "WAITING"}));
  EXPECT_EQ(second.Lines(), std::vector<std::string>{"OK"});
  std::string ivan = testing_support::ReadBytes(InFile("Ivan1", "SALEPAY.dbf"));
  std::string petr = testing_support::ReadBytes(InFile("Petr", "SALEPAY.dbf"));
  EXPECT_EQ(ivan.size(), 353u + 2 * 328 + 1);
  EXPECT_EQ(petr.size(), 353u + 328 + 1);
  EXPECT_EQ(ivan.substr(353 + 328, 10), LiveRecord({Right("12", 9)}));
  EXPECT_EQ(host_.finished, (std::vector<std::string>{"Petr", "Ivan1"}));
}

// A second connection for the same agent announces the table the first is
// still receiving: the file being filled stays the first one's, the second
// connection is told so and ends, and the log names the table. Once the first
// table is whole, a later upload replaces it as usual.
TEST_F(Connections, TableBeingReceivedIsNotTakenByAnotherConnection) {
  MakeAgent("Ivan1");
  server::MemoryChannel first("10.0.0.7"), second("10.0.0.8"), later("10.0.0.9");
  first.Feed(Greeting("Ivan1") + A("SALEPAY·3\n1\n"));
  EXPECT_TRUE(Start(first));
  second.Feed(Greeting("Ivan1") + A("salepay·1\n9\n"));
  EXPECT_FALSE(Start(second));
  dm_.TCPServerDisconnect(second);
  first.Feed("2\n3\nBYE\n");
  EXPECT_FALSE(Continue(first));
  dm_.TCPServerDisconnect(first);

  EXPECT_EQ(second.Lines(), (std::vector<std::string>{"OK", server::TableBusyText("salepay")}));
  EXPECT_TRUE(second.ClosedByServer());
  // The same line on every system, whatever its files do.
  auto refused = std::find(host_.log.begin(), host_.log.end(), "IP: 10.0.0.8 - " + platform::AnsiToUtf8(server::TableBusyText("salepay")));
  std::string log;
  for (const std::string& line : host_.log) log += line + "\n";
  EXPECT_NE(refused, host_.log.end()) << "the reason is logged:\n" << log;
  std::string ivan = testing_support::ReadBytes(InFile("Ivan1", "SALEPAY.dbf"));
  ASSERT_EQ(ivan.size(), 353u + 3 * 328 + 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ivan.substr(353 + 328 * static_cast<size_t>(i), 10), LiveRecord({Right(std::to_string(i + 1), 9)}));

  later.Feed(Greeting("Ivan1") + A("SALEPAY·1\n7\nBYE\n"));
  EXPECT_FALSE(Start(later));
  dm_.TCPServerDisconnect(later);
  std::string replaced = testing_support::ReadBytes(InFile("Ivan1", "SALEPAY.dbf"));
  ASSERT_EQ(replaced.size(), 353u + 328 + 1);
  EXPECT_EQ(replaced.substr(353, 10), LiveRecord({Right("7", 9)}));
}

// A connection that dropped while the handheld's lines were still on their
// way, and whose worker reads them only after the handheld has connected
// again and sent the table anew: the older connection's header must not
// throw away the newer, acknowledged upload. It is told so and ends.
TEST_F(Connections, OlderConnectionNeverReplacesATableANewerOneHasReceived) {
  MakeAgent("Ivan1");
  server::MemoryChannel dropped("10.0.0.7"), again("10.0.0.7");
  dropped.Feed(Greeting("Ivan1"));
  EXPECT_TRUE(Start(dropped));
  again.Feed(Greeting("Ivan1") + A("SALEPAY·2\n5\n6\nBYE\n"));
  EXPECT_FALSE(Start(again));
  dm_.TCPServerDisconnect(again);
  // Now the old worker gets to what the handheld had sent before the drop.
  dropped.Feed(A("SALEPAY·3\n1\n"));
  dropped.EndWith(server::ReadStatus::Lost);
  EXPECT_FALSE(Continue(dropped));
  dm_.TCPServerDisconnect(dropped);

  EXPECT_EQ(dropped.Lines(), (std::vector<std::string>{"OK", server::TableSupersededText("SALEPAY")}));
  std::string ivan = testing_support::ReadBytes(InFile("Ivan1", "SALEPAY.dbf"));
  ASSERT_EQ(ivan.size(), 353u + 2 * 328 + 1);
  EXPECT_EQ(ivan.substr(353, 10), LiveRecord({Right("5", 9)}));
  EXPECT_EQ(ivan.substr(353 + 328, 10), LiveRecord({Right("6", 9)}));
  EXPECT_NE(std::find(host_.log.begin(), host_.log.end(),
                      "IP: 10.0.0.7 - " + platform::AnsiToUtf8(server::TableSupersededText("SALEPAY"))),
            host_.log.end());
}

// What the listener tells the data module besides the steps, as the
// operator sees it.
TEST_F(Connections, ListenersNoticesReachTheLogAndTheMenus) {
  struct Case {
    const char* name;
    void (*notice)(server::TDM&);
    std::vector<std::string> log, menus;
  };
  const Case cases[] = {
      {"last worker ended", [](server::TDM& dm) { dm.AllConnectionsEnded(); }, {},
       {"Parameters on", "Connection off"}},
      {"refused", [](server::TDM& dm) { dm.AddressRefused("127.0.0.2"); },
       {"IP: 127.0.0.2 - Адрес не разрешен настройкой ALLOW, соединение отклонено"}, {}},
      {"failed with a text",
       [](server::TDM& dm) { dm.ConnectionFailed("10.0.0.7", std::make_exception_ptr(std::runtime_error("broken"))); },
       {"IP: 10.0.0.7 - broken"}, {}},
      {"failed without one", [](server::TDM& dm) { dm.ConnectionFailed("10.0.0.7", std::make_exception_ptr(42)); },
       {"IP: 10.0.0.7 - Непредвиденная ошибка"}, {}},
      {"the program's own line", [](server::TDM& dm) { dm.Log(A("Начало работы;")); }, {"Начало работы;"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.log.clear();
    host_.menus.clear();
    c.notice(dm_);
    EXPECT_EQ(host_.log, c.log);
    EXPECT_EQ(host_.menus, c.menus);
  }
}

// A host whose menus cannot be switched: the connect step fails.
class BrokenMenuHost : public RecordingHost {
public:
  void EnableParametersMenu(bool) override { throw 7; }
};

TEST(ConnectStep, FailureClosesTheConnectionAndIsLogged) {
  BrokenMenuHost host;
  server::TDM dm(host);
  server::MemoryChannel channel("10.0.0.7");
  channel.Feed(Greeting("Ivan1"));
  EXPECT_FALSE(dm.TCPServerConnect(channel));
  EXPECT_TRUE(channel.ClosedByServer());
  EXPECT_EQ(host.log, std::vector<std::string>{"IP: 10.0.0.7 - Непредвиденная ошибка"});
}

// A host that notices when a second request arrives while one is inside it;
// with boxWaits its information box stays open until the test closes it.
class OverlapDetectingHost : public RecordingHost {
public:
  void AddLogLine(const std::string& line) override {
    if (inside_.fetch_add(1) != 0) overlapped_ = true;
    std::this_thread::yield();
    RecordingHost::AddLogLine(line);
    inside_.fetch_sub(1);
  }
  void ShowExchangeFinished(const std::string& agentName) override {
    if (!boxWaits) {
      if (inside_.fetch_add(1) != 0) overlapped_ = true;
      std::this_thread::yield();
      RecordingHost::ShowExchangeFinished(agentName);
      inside_.fetch_sub(1);
      return;
    }
    std::unique_lock<std::mutex> lock(boxMutex_);
    boxOpen_ = true;
    boxChanged_.notify_all();
    boxChanged_.wait(lock, [this] { return !boxOpen_; });
  }
  void WaitUntilBoxOpen() {
    std::unique_lock<std::mutex> lock(boxMutex_);
    boxChanged_.wait(lock, [this] { return boxOpen_; });
  }
  void CloseBox() {
    std::lock_guard<std::mutex> lock(boxMutex_);
    boxOpen_ = false;
    boxChanged_.notify_all();
  }
  bool Overlapped() const { return overlapped_; }

private:
  std::atomic<int> inside_{0};
  std::atomic<bool> overlapped_{false};
  std::mutex boxMutex_;
  std::condition_variable boxChanged_;
  bool boxOpen_ = false;
};

TEST(OrderedHost, RequestsReachTheHostOneAtATime) {
  OverlapDetectingHost inner;
  server::OrderedHost host(inner);
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w)
    workers.emplace_back([&host, w] {
      for (int i = 0; i < 200; ++i) host.AddLogLine(std::to_string(w) + ":" + std::to_string(i));
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_FALSE(inner.Overlapped());
  ASSERT_EQ(inner.log.size(), 8u * 200);
  // Each worker's lines arrive in the order it issued them.
  std::vector<int> next(8, 0);
  for (const std::string& line : inner.log) {
    int w = std::stoi(line.substr(0, line.find(':')));
    EXPECT_EQ(std::stoi(line.substr(line.find(':') + 1)), next[static_cast<size_t>(w)]++);
  }
}

// The daemon's information "box" is a log line: it takes its turn with the rest.
TEST(OrderedHost, InformationThatDoesNotWaitTakesItsTurn) {
  OverlapDetectingHost inner;
  server::OrderedHost host(inner);
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w)
    workers.emplace_back([&host, w] {
      for (int i = 0; i < 200; ++i) {
        if (i % 2) {
          host.ShowExchangeFinished("Agent" + std::to_string(w));
        } else {
          host.AddLogLine(std::to_string(w) + ":" + std::to_string(i));
        }
      }
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_FALSE(inner.Overlapped());
  EXPECT_EQ(inner.log.size(), 8u * 100);
  EXPECT_EQ(inner.finished.size(), 8u * 100);
}

TEST(OrderedHost, OpenInformationBoxHoldsOnlyItsOwnWorker) {
  OverlapDetectingHost inner;
  inner.boxWaits = true;
  server::OrderedHost host(inner);
  std::thread ending([&host] { host.ShowExchangeFinished("Ivan1"); });
  inner.WaitUntilBoxOpen();
  // Were the box shown under the host's lock, this would never return.
  host.AddLogLine("another worker's line");
  host.EnableConnectionMenu(true);
  inner.CloseBox();
  ending.join();
  EXPECT_EQ(inner.log, std::vector<std::string>{"another worker's line"});
}

}  // namespace
}  // namespace server_testing
