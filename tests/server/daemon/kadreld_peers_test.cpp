// kadreld against peers that do not play fair, from several loopback
// addresses: one that guesses agent names, one that takes every place, two
// connections that upload the same table, a table name with a NUL byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/server/daemon/kadreld_fixture.h"

using testing_support::AwaitFileText;
using testing_support::Contains;
using program_driver::Finished;
using testing_support::Kadreld;
using testing_support::LoopbackClient;
using testing_support::ReadBytes;

namespace {

std::string Greeting(const std::string& agent) {
  return std::string("\x01\xFF") + static_cast<char>(agent.size()) + agent;
}

std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

std::ptrdiff_t CountOf(const std::vector<std::string>& texts, const std::string& text) {
  return std::count(texts.begin(), texts.end(), text);
}

class KadreldPeers : public Kadreld {
protected:
  // The handheld greets as `agent` from `from` and is answered "OK".
  std::unique_ptr<LoopbackClient> Greeted(int port, const std::string& from, const std::string& agent = "Ivan1") {
    auto client = std::make_unique<LoopbackClient>(port, from);
    client->Send(Greeting(agent));
    EXPECT_EQ(client->ReadLine(), "OK") << "from " << from;
    return client;
  }
};

const std::string kLockoutStart =
    "IP: 127.0.0.2 - Подбор имени агента: 3 неизвестных имен за 10 мин., адрес заблокирован на 15 мин.";

TEST_F(KadreldPeers, AddressThatGuessesAgentNamesIsRefusedWhileOthersAreServed) {
  WriteSettings(0, false, "GUESSES=3\r\nLOCKOUT=15\r\n");
  int port = Start();
  ASSERT_NE(port, 0);
  for (const char* name : {"Petr", "Anna", "Oleg"}) {
    LoopbackClient guesser(port, "127.0.0.2");
    guesser.Send(Greeting(name));
    EXPECT_EQ(guesser.ReadLine(), Ansi("Нет папки.")) << name;
  }
  ASSERT_TRUE(AwaitFileText(StdoutPath(), kLockoutStart));
  // Even the right name gets nothing now, as the eleventh connection does.
  LoopbackClient locked(port, "127.0.0.2");
  locked.Send(Greeting("Ivan1"));
  EXPECT_TRUE(locked.EndsWithNothingSent());
  // Another address is served as ever.
  Greeted(port, "127.0.0.3")->Close();
  ASSERT_TRUE(AwaitFileText(StdoutPath(), "IP: 127.0.0.3 - Соединение завершено"));
  EXPECT_EQ(Stop(), 0);

  std::vector<std::string> texts = LogTexts();
  EXPECT_EQ(CountOf(texts, kLockoutStart), 1);
  EXPECT_EQ(CountOf(texts, "IP: 127.0.0.2 - Соединение установлено"), 3);  // the refused one never got in
  EXPECT_EQ(CountOf(texts, "IP: 127.0.0.2 - Не найден директорий! " + agents_ + "/Oleg"), 1);

  // The shipped fail2ban filter, on these very lines: the three unknown
  // agents and the lock-out, nothing of the honest exchange.
  if (!std::filesystem::exists("/usr/bin/fail2ban-regex")) GTEST_SKIP() << "fail2ban-regex is not installed";
  Finished regex = program_driver::RunProgram("/usr/bin/fail2ban-regex", {dir_.File("Kadrel.log"), FAIL2BAN_FILTER},
                                               dir_.Path());
  EXPECT_EQ(regex.exitCode, 0) << regex.out << regex.err;
  EXPECT_TRUE(Contains(regex.out, " 4 matched")) << regex.out;
  EXPECT_TRUE(Contains(regex.out, "Date template hits:")) << regex.out;
}

TEST_F(KadreldPeers, GuessesZeroNeverRefusesAnAddress) {
  WriteSettings(0, false, "GUESSES=0\r\n");
  int port = Start();
  ASSERT_NE(port, 0);
  for (int i = 0; i < 12; ++i) {
    LoopbackClient guesser(port, "127.0.0.2");
    guesser.Send(Greeting("Nobody" + std::to_string(i)));
    EXPECT_EQ(guesser.ReadLine(), Ansi("Нет папки.")) << i;
  }
  Greeted(port, "127.0.0.2")->Close();
  ASSERT_TRUE(AwaitFileText(StdoutPath(), "IP: 127.0.0.2 - Агент Ivan1"));
  EXPECT_EQ(Stop(), 0);
  for (const std::string& text : LogTexts()) EXPECT_FALSE(Contains(text, "Подбор имени агента")) << text;
}

TEST_F(KadreldPeers, OneAddressHoldsAtMostItsShareOfThePlaces) {
  int port = Start();  // PERADDR as by default: 5
  ASSERT_NE(port, 0);
  std::vector<std::unique_ptr<LoopbackClient>> held;
  for (int i = 0; i < 5; ++i) held.push_back(Greeted(port, "127.0.0.2"));
  LoopbackClient sixth(port, "127.0.0.2");
  sixth.Send(Greeting("Ivan1"));
  EXPECT_TRUE(sixth.EndsWithNothingSent());
  // The other places are there for other addresses.
  std::vector<std::unique_ptr<LoopbackClient>> others;
  for (int i = 0; i < 5; ++i) others.push_back(Greeted(port, "127.0.0.3"));

  // One of the five ends: its address has a place again.
  held.front()->Close();
  ASSERT_TRUE(AwaitFileText(StdoutPath(), "IP: 127.0.0.2 - Соединение завершено"));
  held.front() = Greeted(port, "127.0.0.2");
  EXPECT_EQ(Stop(), 0);
}

// The first connection still receives SALEPAY when a second one announces
// it for the same agent: the second is refused by name, the first goes on.
// When the first is dropped, the handheld that comes back sends it anew.
TEST_F(KadreldPeers, SecondUploadOfATableBeingReceivedIsRefusedUntilTheFirstIsSeenDead) {
  int port = Start();
  ASSERT_NE(port, 0);
  auto first = Greeted(port, "127.0.0.2");
  first->Send(Ansi("SALEPAY·3\n1·7·25.12.2006\n"));
  ASSERT_TRUE(AwaitFileText(StdoutPath(), "IP: 127.0.0.2 - Прием таблицы SALEPAY: 3"));

  auto second = Greeted(port, "127.0.0.3");
  second->Send(Ansi("salepay·1\n9·7·25.12.2006\nBYE\n"));
  // Told, so that it does not take the close after its BYE for success.
  const std::string busy = "Таблица 'salepay' уже принимается другим соединением, прием отклонен";
  EXPECT_EQ(second->ReadLine(), Ansi(busy));
  EXPECT_NE(second->ReadToEnd().end, LoopbackClient::End::StillOpen);
  ASSERT_TRUE(AwaitFileText(StdoutPath(), "IP: 127.0.0.3 - " + busy));

  first->Send(Ansi("2·7·25.12.2006\n"));
  // Dropped mid-table, as a mobile network drops it.
  if (LoopbackClient::kCanReset) {
    first->Reset();
  } else {
    first->Close();
  }
  ASSERT_TRUE(AwaitFileText(StdoutPath(), "IP: 127.0.0.2 - Соединение завершено"));
  auto again = Greeted(port, "127.0.0.2");
  again->Send(Ansi("SALEPAY·2\n5·7·25.12.2006\n6·7·25.12.2006\nBYE\n"));
  EXPECT_NE(again->ReadToEnd().end, LoopbackClient::End::StillOpen);
  EXPECT_EQ(Stop(), 0);

  tables::Table received(tables::Flavour::Server, ivan_ + "/IN/SALEPAY.dbf");
  received.Open();
  EXPECT_EQ(received.RecordCount(), 2u);
  std::vector<std::int64_t> ids;
  for (; !received.Eof(); received.Next()) ids.push_back(received.AsInteger(0));
  EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 6}));
  received.Close();
}

TEST_F(KadreldPeers, NulInATableNameIsShownEscapedInTheReplyAndTheLog) {
  int port = Start();
  ASSERT_NE(port, 0);
  auto client = Greeted(port, "127.0.0.2");
  client->Send(std::string("SA\0LE", 5) + Ansi("·1\n"));
  EXPECT_EQ(client->ReadLine(), Ansi("Таблица 'SA\\x00LE' не существует!"));
  EXPECT_NE(client->ReadToEnd().end, LoopbackClient::End::StillOpen);
  EXPECT_EQ(Stop(), 0);
  std::vector<std::string> texts = LogTexts();
  EXPECT_EQ(CountOf(texts, "IP: 127.0.0.2 - Таблица 'SA\\x00LE' не существует!"), 1);
}

}  // namespace
