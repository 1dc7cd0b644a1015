// The exchange server as the Windows program and kadreld both put it
// together (the data module behind the real listener), and the handheld's
// side of the exchange, in one process over loopback, tested on both systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/codepage.h"
#include "platform/file.h"
#include "server/exchange_server.h"
#include "server/folder_paths.h"
#include "server/net/listener.h"
#include "server/net/tcp_channel.h"
#include "server/texts.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/server/net/recording_tcp_host.h"
#include "tests/server/net/loopback_client.h"
#include "tests/support/table_maker.h"
#include "tests/support/temp_dir.h"
#include "tools/common/typed_value_text.h"
#include "tools/handheld/commands.h"
#include "tools/handheld/handheld_session.h"
#include "tools/handheld/upload_table.h"

using handheld::HandheldSession;
using handheld::ReceivedTable;
using handheld::UploadTable;
using testing_support::TempDir;

namespace {

using testing_support::MakeTable;
using tcp_testing::RecordingHost;

// Runs the real server and handheld sessions against each other over loopback. The fixture starts
// a listener on a free port, the tests connect sessions or bare channels to it, and RecordingHost
// collects what the server's workers report. Those reports come from other threads, so a test
// first waits for a log line or stops the listener, and only then compares menus, finished agents
// or log lines. Tables are checked on both sides: the rows the handheld receives and the files
// left in the agent's folder.
std::string Separator() { return std::string(1, server::kPathSeparator); }

class ExchangeOverTcp : public ::testing::Test {
protected:
  ExchangeOverTcp() : host_(dir_.File("agents") + Separator()) {}

  void SetUp() override {
    ASSERT_TRUE(platform::MakeDirectory(dir_.File("agents")));
    listener_.SetLocalAddress("127.0.0.1");
    listener_.SetListenPort(0);
    // Most handhelds here come from 127.0.0.1; the share of one address is
    // tested where it is set.
    listener_.SetPerAddressLimit(server::Listener::kMaxConnections);
    listener_.Start();
  }

  // Makes the agent's folder with an empty OUT but no IN. The tests later read received files from
  // IN, so the server's side has to create it.
  std::string AgentFolder(const std::string& agent) {
    std::string folder = dir_.File("agents") + Separator() + agent;
    EXPECT_TRUE(platform::MakeDirectory(folder));
    EXPECT_TRUE(platform::MakeDirectory(folder + Separator() + "OUT"));
    return folder;
  }

  // A SALEDET.dbf of `count` records as the conduit writes it, in its own folder.
  std::string MakeSaleLines(const std::string& folder, int count) {
    std::vector<std::vector<testing_support::FieldValue>> records;
    // Each pair is a field number and its text. Fields 0 and 5 carry the record's number and field
    // 4 is 1.5 throughout.
    for (int i = 1; i <= count; ++i)
      records.push_back({{0, std::to_string(i)}, {3, "7"}, {4, "1.5"}, {5, std::to_string(i)}, {7, "T"}});
    // The file name is the same for every upload, so each needs a folder of its own.
    EXPECT_TRUE(platform::MakeDirectory(dir_.File(folder)));
    std::string path = dir_.File(folder) + Separator() + "SALEDET.dbf";
    MakeTable(path, tables::Flavour::Conduit, tables::TableId::SALEDET, records);
    return path;
  }

  std::uint16_t Port() const { return static_cast<std::uint16_t>(listener_.Port()); }

  // The order of these members matters: host_ is built from a path in dir_, server_ holds on to
  // host_, and listener_ refers into server_. Destruction runs backwards, so the server goes
  // before the host it reports to and the folder goes last.
  TempDir dir_;
  RecordingHost host_;
  server::ExchangeServer server_{host_};
  server::Listener& listener_ = server_.Listener();
};

TEST_F(ExchangeOverTcp, CompleteExchange) {
  std::string ivan = AgentFolder("Ivan1");
  // The pairs name fields by number, here id, quantity and price. The handheld gets them in that
  // same order: 5, 10, 2.5.
  MakeTable(ivan + Separator() + "OUT" + Separator() + "ARTICLE.DBF", tables::Flavour::Server, tables::TableId::ARTICLE,
            {{{0, "5"}, {3, "10"}, {2, "2.5"}}, {{0, "6"}, {3, "0"}, {2, "3"}}});
  UploadTable sales = handheld::ReadUploadTable(MakeSaleLines("upload", 3));

  HandheldSession session("127.0.0.1", Port(), 20);
  ASSERT_EQ(session.Greet("Ivan1"), "OK");
  session.Send(sales);
  std::vector<ReceivedTable> office = session.RequestOfficeTables();
  session.Bye();

  // ARTICLE is the one table in the OUT folder, so nothing else may arrive.
  ASSERT_EQ(office.size(), 1u);
  EXPECT_EQ(office[0].name, "ARTICLE");
  EXPECT_EQ(office[0].announced, 2);
  EXPECT_EQ(office[0].rows, (std::vector<std::vector<std::string>>{{"5", "10", "2.5"}, {"6", "0", "3"}}));

  tables::Table received(tables::Flavour::Server, ivan + Separator() + "IN" + Separator() + "SALEDET.dbf");
  received.Open();
  EXPECT_EQ(received.RecordCount(), 3u);
  // Every record has 1.5 in this field, so the check does not depend on which record is current.
  EXPECT_DOUBLE_EQ(received.AsFloat(4), 1.5);
  received.Close();
  EXPECT_FALSE(platform::FileExists(ivan + Separator() + "OUT" + Separator() + "ARTICLE.DBF"));
  // The worker closes the connection before it shows the box: wait until it has ended.
  listener_.Stop();
  EXPECT_EQ(host_.Finished(), std::vector<std::string>{"Ivan1"});
}

// The menus go busy with each connection and back to idle once, when the
// last of two that overlapped has ended.
TEST_F(ExchangeOverTcp, MenusFollowTheConnections) {
  AgentFolder("Ivan1");
  AgentFolder("Petr");
  {
    HandheldSession first("127.0.0.1", Port(), 20);
    // Waiting for OK puts the first connection in service before the second begins, which fixes
    // the order of the menu calls.
    ASSERT_EQ(first.Greet("Ivan1"), "OK");
    HandheldSession second("127.0.0.1", Port(), 20);
    ASSERT_EQ(second.Greet("Petr"), "OK");
    first.Bye();
    second.Bye();
  }
  listener_.Stop();
  // Each connection adds a busy pair, "Parameters off" and "Connection on". The idle pair comes
  // once at the end; a second one would mean that the first Bye had already freed the menus.
  EXPECT_EQ(host_.Menus(), (std::vector<std::string>{"Parameters off", "Connection on", "Parameters off",
                                                     "Connection on", "Parameters on", "Connection off"}));
}

// How the handheld ends decides how the exchange ends: once "BYE" has come,
// a reset that follows it changes nothing; a reset before it is a lost
// connection, with no box; an orderly close without "BYE" is an orderly end.
TEST_F(ExchangeOverTcp, AResetBeforeByeIsALostConnectionAndAfterItAnOrderlyEnd) {
  if (!testing_support::LoopbackClient::kCanReset) GTEST_SKIP() << "the test client cannot reset a connection here";
  struct Case {
    const char* sentLast;
    bool reset;  // else an orderly close
    bool orderly;
  };
  const Case cases[] = {
      {"BYE\n", true, true},
      {"", true, false},
      {"WAITING\n", true, false},
      {"SALE\xB7" "2\n", true, false},
      {"", false, true},
  };
  AgentFolder("Ivan1");
  int orderly = 0, lost = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sentLast) + (c.reset ? " reset" : " closed"));
    {
      testing_support::LoopbackClient handheld(Port());
      handheld.Send(std::string("\x01\xFF\x05") + "Ivan1");
      ASSERT_EQ(handheld.ReadLine(), "OK");
      handheld.Send(c.sentLast);
      if (c.reset) {
        handheld.Reset();
      } else {
        handheld.Close();
      }
    }
    (c.orderly ? orderly : lost) += 1;
    ASSERT_TRUE(host_.WaitForLine(server::Texts().disconnected, orderly + lost));
    const std::string ending = "IP: 127.0.0.1" + (c.orderly ? server::Texts().gracefulEnd : server::Texts().connectionLost);
    std::vector<std::string> lines = host_.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ending), c.orderly ? orderly : lost);
    EXPECT_EQ(host_.Finished().size(), static_cast<std::size_t>(orderly));
  }
}

TEST_F(ExchangeOverTcp, UnknownAgentIsRefused) {
  // No agent folder is made in this test, so any name is unknown to the server.
  HandheldSession session("127.0.0.1", Port(), 20);
  EXPECT_EQ(session.Greet("Nobody"), platform::Utf8ToAnsi("Нет папки."));
  EXPECT_THROW(session.RequestOfficeTables(), handheld::EUnexpectedReply);
}

TEST_F(ExchangeOverTcp, TenHandheldsAtOnceEachGetTheirOwnTables) {
  const int kHandhelds = server::Listener::kMaxConnections;
  std::vector<std::string> folders;
  std::vector<UploadTable> uploads;
  for (int i = 1; i <= kHandhelds; ++i) {
    folders.push_back(AgentFolder("Agent" + std::to_string(i)));
    // The uploads hold 50, 100, 150 records and so on, so a table stored under the wrong agent
    // shows up by its count.
    uploads.push_back(handheld::ReadUploadTable(MakeSaleLines("upload" + std::to_string(i), 50 * i)));
  }
  // Each session is made before any ends, so all ten are connected together.
  std::vector<std::unique_ptr<HandheldSession>> sessions;
  for (int i = 0; i < kHandhelds; ++i) {
    sessions.push_back(std::make_unique<HandheldSession>("127.0.0.1", Port(), 20));
    // OK shows that a worker is serving this session. A failed ASSERT returns here before any
    // thread exists, so none is left unjoined.
    ASSERT_EQ(sessions.back()->Greet("Agent" + std::to_string(i + 1)), "OK");
  }
  // Sized before the threads start; each thread writes its own element, so no lock is needed.
  std::vector<std::string> failures(kHandhelds);
  std::vector<std::thread> handhelds;
  for (int i = 0; i < kHandhelds; ++i) {
    // i is captured by value because the loop changes it while the threads run.
    handhelds.emplace_back([&, i] {
      // An exception leaving a thread function would end the whole test program, so its text is
      // kept and checked after the join.
      try {
        sessions[i]->Send(uploads[i]);
        sessions[i]->RequestOfficeTables();
        sessions[i]->Bye();
      } catch (const std::exception& e) {
        failures[i] = e.what();
      }
    });
  }
  for (std::thread& handheld : handhelds) handheld.join();
  for (int i = 0; i < kHandhelds; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(failures[i], "");
    tables::Table received(tables::Flavour::Server, folders[i] + Separator() + "IN" + Separator() + "SALEDET.dbf");
    received.Open();
    EXPECT_EQ(received.RecordCount(), 50u * (i + 1));
    received.Close();
  }
  listener_.Stop();  // every worker has shown its box once it has ended
  EXPECT_EQ(host_.Finished().size(), static_cast<std::size_t>(kHandhelds));
}

// Log lines and replies are in the ANSI code page while the literals here are UTF-8, so they must
// be converted before comparing.
std::string Ansi(const char* utf8) { return platform::Utf8ToAnsi(utf8); }

// The lines logged about one peer, without the ones every connection has.
std::vector<std::string> Ends(const std::vector<std::string>& lines) {
  std::vector<std::string> ends;
  for (const std::string& line : lines)
    if (line.find(Ansi(" - Соединение установлено")) == std::string::npos) ends.push_back(line);
  return ends;
}

TEST_F(ExchangeOverTcp, GreetingNotCompleteInTimeIsALostConnection) {
  server::RunningSettings settings;
  // One second keeps the test short, and Change comes before the connections so that both are made
  // under the new limit.
  settings.greetingSeconds = 1;
  host_.Change(settings);
  // A greeting stopped after its length byte, and one that never starts.
  auto halfway = server::TcpChannel::Connect("127.0.0.1", Port());
  ASSERT_TRUE(halfway->Write("\x01\xff\x05Iv"));
  auto silent = server::TcpChannel::Connect("127.0.0.1", Port());
  // Both connections must have ended before the log is read, hence the count of 2.
  ASSERT_TRUE(host_.WaitForLine(Ansi(" - Соединение завершено"), 2));
  std::string line;
  // Closed shows that the server ended the connection, and that the read did not merely run out of
  // time.
  EXPECT_EQ(halfway->ReadLine(20000, line), server::ReadStatus::Closed);
  EXPECT_EQ(silent->ReadLine(20000, line), server::ReadStatus::Closed);
  const std::vector<std::string> lines = host_.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "IP: 127.0.0.1" + Ansi(" - Соединение не ожиданно разорвано")), 2);
  // A connection lost during the greeting must not be shown as a finished exchange.
  EXPECT_TRUE(host_.Finished().empty());
}

TEST_F(ExchangeOverTcp, HandheldSilentAfterOkIsCutOffAtTheIdleLimit) {
  AgentFolder("Ivan1");
  server::RunningSettings settings;
  settings.idleSeconds = 1;
  host_.Change(settings);
  HandheldSession session("127.0.0.1", Port(), 20);
  // The greeting is complete, so from here the idle limit applies and not the greeting limit.
  ASSERT_EQ(session.Greet("Ivan1"), "OK");
  ASSERT_TRUE(host_.WaitForLine(Ansi(" - Соединение завершено")));
  EXPECT_EQ(Ends(host_.Lines()), (std::vector<std::string>{"IP: 127.0.0.1" + Ansi(" - Агент ") + "Ivan1",
                                                           "IP: 127.0.0.1" + Ansi(" - Соединение не ожиданно разорвано"),
                                                           "IP: 127.0.0.1" + Ansi(" - Соединение завершено")}));
  // The connection is already cut, so asking for the tables must throw and not return an empty
  // list.
  EXPECT_THROW(session.RequestOfficeTables(), handheld::EUnexpectedReply);
}

// The operator's break of a connection that waits for a command is one
// event, logged alike whether the worker polls with a zero time-out or not.
TEST(OperatorBreak, LogsTheSameLinesWhateverTheTimeOut) {
  std::vector<std::vector<std::string>> logged;
  for (int timeout : {0, 1, 3}) {
    SCOPED_TRACE(timeout);
    // Each time-out gets its own folder, host and server, so each log holds the lines of one
    // connection.
    TempDir dir;
    ASSERT_TRUE(platform::MakeDirectory(dir.File("agents")));
    ASSERT_TRUE(platform::MakeDirectory(dir.File("agents") + Separator() + "Ivan1"));
    RecordingHost host(dir.File("agents") + Separator());
    server::RunningSettings settings;
    settings.timeoutSeconds = timeout;
    host.Change(settings);
    server::ExchangeServer exchange(host);
    server::Listener& listener = exchange.Listener();
    listener.SetLocalAddress("127.0.0.1");
    listener.SetListenPort(0);
    listener.Start();
    HandheldSession session("127.0.0.1", static_cast<std::uint16_t>(listener.Port()), 20);
    // After OK the worker waits for a command, which is the state the break is meant to hit.
    ASSERT_EQ(session.Greet("Ivan1"), "OK");
    EXPECT_TRUE(listener.DisconnectAll());
    ASSERT_TRUE(host.WaitForLine(Ansi(" - Соединение завершено")));
    listener.Stop();
    logged.push_back(Ends(host.Lines()));
  }
  const std::vector<std::string> expected = {"IP: 127.0.0.1" + Ansi(" - Агент ") + "Ivan1",
                                             "IP: 127.0.0.1" + Ansi(" - Соединение не ожиданно разорвано"),
                                             "IP: 127.0.0.1" + Ansi(" - Соединение завершено")};
  // Comparing each log with one fixed list also proves that the three are equal to each other.
  for (const auto& lines : logged) EXPECT_EQ(lines, expected);
}

// Ten handhelds that each reconnect as soon as their exchange has ended:
// none may find the old worker still holding its place.
TEST_F(ExchangeOverTcp, HandheldsThatReconnectRightAfterByeAreAllServed) {
  const int kHandhelds = server::Listener::kMaxConnections;
  // The folders are named Load1, Load2 and so on, while options.agent below holds just the common
  // part "Load".
  for (int i = 1; i <= kHandhelds; ++i) AgentFolder("Load" + std::to_string(i));
  handheld::ExchangeOptions options;
  options.port = Port();
  options.agent = "Load";
  options.send = {MakeSaleLines("upload", 2)};
  options.parallel = kHandhelds;
  // Forty rounds per handheld give many moments at which a new connection could meet a worker that
  // has not yet let go.
  options.repeat = 40;
  std::ostringstream out;
  EXPECT_EQ(handheld::Load(options, out), 0);
  // Each exchange uploads two records, so with ten handhelds the report must show 10 * 40 * 2 =
  // 800 records; a refused or broken exchange would lower the total.
  EXPECT_NE(out.str().find(std::to_string(kHandhelds * options.repeat * 2) + " records"), std::string::npos) << out.str();
}

// The rules for peers that do not play fair, as both programs keep them on
// their own system: clients from several loopback addresses.
class ExchangeRulesOverTcp : public ExchangeOverTcp {
protected:
  static std::string Greeting(const std::string& agent) {
    return std::string("\x01\xFF") + static_cast<char>(agent.size()) + agent;
  }
  // A handheld from `from` that greets as `agent` and is answered `reply`.
  std::unique_ptr<testing_support::LoopbackClient> Greeted(const std::string& from, const std::string& agent,
                                                           const std::string& reply = "OK") {
    auto client = std::make_unique<testing_support::LoopbackClient>(Port(), from);
    client->Send(Greeting(agent));
    EXPECT_EQ(client->ReadLine(), reply) << from << " " << agent;
    return client;
  }
  void Guessing(int guesses, int lockoutSeconds) {
    server::RunningSettings settings;
    settings.guesses = guesses;
    settings.lockoutSeconds = lockoutSeconds;
    host_.Change(settings);
  }
};

TEST_F(ExchangeRulesOverTcp, OneAddressHoldsAtMostItsShareOfThePlaces) {
  AgentFolder("Ivan1");
  listener_.SetPerAddressLimit(2);
  auto first = Greeted("127.0.0.2", "Ivan1");
  auto second = Greeted("127.0.0.2", "Ivan1");
  testing_support::LoopbackClient third(Port(), "127.0.0.2");
  third.Send(Greeting("Ivan1"));
  EXPECT_TRUE(third.EndsWithNothingSent());
  auto other = Greeted("127.0.0.3", "Ivan1");
  listener_.Stop();
}

TEST_F(ExchangeRulesOverTcp, AddressThatGuessesNamesIsRefusedWhileOthersAreServed) {
  AgentFolder("Ivan1");
  Guessing(2, 600);
  Greeted("127.0.0.2", "Petr", Ansi("Нет папки."));
  Greeted("127.0.0.2", "Anna", Ansi("Нет папки."));
  ASSERT_TRUE(host_.WaitForLine(Ansi(" - Подбор имени агента: 2 неизвестных имен за 10 мин., адрес заблокирован на 10 мин.")));
  testing_support::LoopbackClient locked(Port(), "127.0.0.2");
  locked.Send(Greeting("Ivan1"));
  EXPECT_TRUE(locked.EndsWithNothingSent());
  Greeted("127.0.0.3", "Ivan1");
  listener_.Stop();
}

TEST_F(ExchangeRulesOverTcp, LockOutEndsWithALineOfItsOwnAndTheAddressIsServedAgain) {
  AgentFolder("Ivan1");
  Guessing(1, 1);
  Greeted("127.0.0.2", "Petr", Ansi("Нет папки."));
  ASSERT_TRUE(host_.WaitForLine(Ansi(" - Блокировка адреса снята")));
  Greeted("127.0.0.2", "Ivan1");
  listener_.Stop();
  std::vector<std::string> lines = host_.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "IP: 127.0.0.2" + Ansi(" - Блокировка адреса снята")), 1);
}

// Whatever the system does with a file that another connection holds, the
// second upload of a table being received is refused by one rule, and a
// handheld that comes back after its connection ended sends it anew.
TEST_F(ExchangeRulesOverTcp, SecondUploadOfATableBeingReceivedIsRefusedByName) {
  std::string ivan = AgentFolder("Ivan1");
  auto first = Greeted("127.0.0.2", "Ivan1");
  first->Send(Ansi("SALEPAY·3\n1·7·25.12.2006\n"));
  ASSERT_TRUE(host_.WaitForLine(Ansi(" - Прием таблицы SALEPAY: 3")));
  auto second = Greeted("127.0.0.3", "Ivan1");
  second->Send(Ansi("salepay·1\n9·7·25.12.2006\nBYE\n"));
  const std::string busy = Ansi("Таблица 'salepay' уже принимается другим соединением, прием отклонен");
  EXPECT_EQ(second->ReadLine(), busy);
  EXPECT_NE(second->ReadToEnd().end, testing_support::LoopbackClient::End::StillOpen);
  ASSERT_TRUE(host_.WaitForLine(" - " + busy));

  first->Close();
  ASSERT_TRUE(host_.WaitForLine("IP: 127.0.0.2" + Ansi(" - Соединение завершено")));
  auto again = Greeted("127.0.0.2", "Ivan1");
  again->Send(Ansi("SALEPAY·1\n5·7·25.12.2006\nBYE\n"));
  EXPECT_NE(again->ReadToEnd().end, testing_support::LoopbackClient::End::StillOpen);
  listener_.Stop();

  tables::Table received(tables::Flavour::Server, ivan + Separator() + "IN" + Separator() + "SALEPAY.dbf");
  received.Open();
  EXPECT_EQ(received.RecordCount(), 1u);
  EXPECT_EQ(received.AsInteger(0), 5);
  received.Close();
}

}  // namespace
