// How a session ends when the handheld sends what it should not, or the
// connection fails: the log, the answer, and what is left on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "server/dialogue.h"
#include "tests/server/exchange_fixture.h"

namespace server_testing {
namespace {

using server::ReadStatus;

// Each test plays a handheld's bytes into an in-memory connection and checks how the server's data
// module ends the session. Most go through Session, which feeds the input, sets how the connection
// ends, runs passes until the server gives up, and then disconnects. Tests that need to stop
// halfway, fail a write or choose the address drive Start and Continue on their own channel.
// Results are read from the lines answered, the host's log and finished list, and the files under
// the agent's IN folder. Log lines are matched whole, so kIp has to agree with the address a
// default channel reports.
const std::string kIp = "IP: 127.0.0.1";

class DialogueFailures : public ExchangeTest {
protected:
  // Creates the agent's folder with OUT but no IN, so an IN folder found later was made by a
  // session.
  void SetUp() override { MakeAgent("Ivan1"); }
};

TEST_F(DialogueFailures, WrongGreetingBytes) {
  host_.settings.detail = true;
  auto channel = Session(std::string("\x02\xFF\x05", 3) + "Ivan1");
  EXPECT_EQ(channel->Lines(), std::vector<std::string>{A("Не корректный формат данных!")});
  EXPECT_TRUE(channel->ClosedByServer());
  // The log shows in hex the three bytes that come before the name. The name was sent too but does
  // not appear, since the greeting is refused on those bytes.
  EXPECT_EQ(host_.log, (std::vector<std::string>{kIp + " - Соединение установлено", kIp + " - Прием данных: 02FF05",
                                                 kIp + " - Не корректный формат данных!",
                                                 kIp + " - Соединение завершено"}));
  EXPECT_TRUE(host_.finished.empty());
}

TEST_F(DialogueFailures, MissingAgentFolder) {
  auto channel = Session(Greeting("Petr"));
  EXPECT_EQ(channel->Lines(), std::vector<std::string>{A("Нет папки.")});
  EXPECT_EQ(host_.log, (std::vector<std::string>{kIp + " - Соединение установлено", kIp + " - Агент Petr",
                                                 kIp + " - Не найден директорий! " + work_ + "Petr",
                                                 kIp + " - Соединение завершено"}));
}

// With a write allowance of 0 the very first answer fails. Start is used instead of Session so
// that the last log line is read before TCPServerDisconnect runs.
TEST_F(DialogueFailures, AnswerToMissingFolderCannotBeWritten) {
  server::MemoryChannel channel;
  channel.Feed(Greeting("Petr"));
  channel.EndWith(ReadStatus::Closed);
  channel.FailWritesAfter(0);
  EXPECT_FALSE(Start(channel));
  EXPECT_EQ(host_.log.back(), kIp + " - Ошибка передачи данных, соединение будет завершено");
}

// WAITING is already queued behind the greeting, yet the failed OK ends the session before that
// command can be served.
TEST_F(DialogueFailures, OkCannotBeWritten) {
  server::MemoryChannel channel;
  channel.Feed(Greeting("Ivan1") + "WAITING\n");
  channel.FailWritesAfter(0);
  EXPECT_FALSE(Start(channel));
  EXPECT_TRUE(channel.ClosedByServer());
  EXPECT_EQ(host_.log.back(), kIp + " - Соединение не ожиданно разорвано");
}

// Table headers: what is answered, and what is left in IN.
TEST_F(DialogueFailures, TableHeaders) {
  struct Case {
    const char* header;
    const char* reply;     // nullptr: the table is received
    const char* leftFile;  // IN file expected afterwards, empty of records; nullptr: none
  };
  // A known table with an unusable count is refused but still leaves a file with no records, while
  // an unknown name leaves none. The name has to match in full, as SALES shows, but not in letter
  // case: "sale" is accepted and its file keeps the spelling that was sent.
  const Case cases[] = {
      {"SALE·0", "Не корректный формат данных!", "SALE.dbf"},
      {"SALE·x", "Не корректный формат данных!", "SALE.dbf"},
      {"SALE", "Не корректный формат данных!", "SALE.dbf"},
      {"FIRM·3", "Таблица 'FIRM' не существует!", nullptr},
      {"CONSTANT·1", "Таблица 'CONSTANT' не существует!", nullptr},
      {"SALES·1", "Таблица 'SALES' не существует!", nullptr},
      {"·1", "Таблица '' не существует!", nullptr},
      {"sale·2", nullptr, "sale.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // Without this, a file left by the previous case could satisfy the checks of the next one. It
    // also makes the check below prove that IN is created even when the table is refused.
    std::filesystem::remove_all(work_ + "Ivan1" + sep + "IN");
    auto channel = Session(Greeting("Ivan1") + A(c.header) + "\n");
    std::vector<std::string> lines = {"OK"};
    if (c.reply) lines.push_back(A(c.reply));
    EXPECT_EQ(channel->Lines(), lines);
    EXPECT_TRUE(platform::DirectoryExists(work_ + "Ivan1" + sep + "IN"));
    if (c.leftFile) {
      // A fresh file with no record: the header and the end byte only.
      std::string bytes = testing_support::ReadBytes(InFile("Ivan1", c.leftFile));
      EXPECT_EQ(bytes.size(), 577u + 1) << "SALE's header is 577 bytes";
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(work_ + "Ivan1" + sep + "IN"));
    }
  }
}

// The count is the low 16 bits of the number: 65537 is 65536 + 1 and gives 1, and -1 gives 65535.
// Text that is not entirely a decimal number gives 0, the same value as a real zero or 65536, so a
// caller cannot tell these apart.
TEST(HeaderRecordCount, DecimalTakenAsSixteenBits) {
  struct Case {
    const char* text;
    unsigned count;
  };
  const Case cases[] = {
      {"2", 2},       {"+3", 3},      {"65535", 65535},  {"65536", 0},     {"65537", 1},
      {"-1", 65535},  {"2147483647", 65535},             {"2147483648", 0}, {"x", 0},
      {"", 0},        {" 3", 0},      {"3 ", 0},         {"0x10", 0},      {"1.5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(server::HeaderRecordCount(c.text), c.count) << c.text;
}

TEST_F(DialogueFailures, RecordCountAsAnnounced) {
  struct Case {
    const char* count;
    std::vector<std::string> replies;  // to one record line and then WAITING
  };
  const Case cases[] = {
      {"65537", {"OK", "WAITING"}},  // one record, then commands again
      {"-1", {"OK"}},                // 65535 records: WAITING is taken as the next one
  };
  for (const Case& c : cases) {
    host_.log.clear();
    auto channel = Session(Greeting("Ivan1") + A("SALEPAY·") + c.count + "\n41\nWAITING\n");
    EXPECT_EQ(channel->Lines(), c.replies) << c.count;
    // Index 2 follows the lines for the connection and the agent. The count is logged as the
    // handheld wrote it, so 65537 appears there although one record is taken.
    EXPECT_EQ(host_.log[2], kIp + " - Прием таблицы SALEPAY: " + c.count);
  }
}

// Records whose values do not convert: the error is logged on its own, the
// connection closes without an answer, earlier records stay in the file.
TEST_F(DialogueFailures, RejectedRecords) {
  struct Case {
    std::string badLine;
    const char* logged;
  };
  // The bar stands in for the separator because append repeats a single char, and the separator
  // takes two bytes in this UTF-8 source. One value and 14 bars put the next text in field 15.
  std::string isCash = "2";  // IS_CASH is the 15th field
  isCash.append(14, '|');
  // The rows cover a wrong date separator, a day that does not exist, a decimal comma, and words
  // that merely begin like a boolean. 1E10 does convert, but needs 11 digits where the field holds
  // 9.
  const Case cases[] = {
      {"2·7·2·1·25/12/2006", "'25/12/2006' is not a valid date"},
      {"2·7·2·1·31.02.2006", "'31.02.2006' is not a valid date"},
      {"x·7", "'x' is not a valid floating point value"},
      {"2,5·7", "'2,5' is not a valid floating point value"},
      {isCash + "Yes", "'Yes' is not a valid boolean value"},
      {isCash + "Tx", "'Tx' is not a valid boolean value"},
      {"1E10", "Value 1E10 does not fit field \"SALE_ID\" (N 9.0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badLine);
    host_.log.clear();
    std::string badLine = A(c.badLine);
    std::replace(badLine.begin(), badLine.end(), '|', server::kFieldSeparator);
    // Three records are announced: a good one, the bad one, and a "2" that must not be stored
    // because the session has ended by then.
    auto channel = Session(Greeting("Ivan1") + A("SALE·3\n1·7·2·1·25.12.2006\n") + badLine + "\n2\n");
    EXPECT_EQ(channel->Lines(), std::vector<std::string>{"OK"});
    EXPECT_TRUE(channel->ClosedByServer());
    ASSERT_GE(host_.log.size(), 2u);
    // The conversion error is the last line but one and carries no address prefix, unlike the
    // closing line after it.
    EXPECT_EQ(host_.log[host_.log.size() - 2], c.logged);
    EXPECT_EQ(host_.log.back(), kIp + " - Соединение завершено");
    std::string file = testing_support::ReadBytes(InFile("Ivan1", "SALE.dbf"));
    ASSERT_EQ(file.size(), 577u + 312 + 1) << "one record of 312 bytes";
    EXPECT_EQ(file[4], 1) << "record count";
    // Records start right after the 577 header bytes. The ten bytes compared are the blank
    // deletion flag and SALE_ID, right-aligned in nine places.
    EXPECT_EQ(file.substr(577, 10), LiveRecord({Right("1", 9)}));
  }
}

// The limit does not count the CR LF. A line of exactly the maximum length is still read and
// answered as an unknown table; one character more closes the connection with no answer beyond OK.
TEST_F(DialogueFailures, LineLengthLimit) {
  struct Case {
    size_t length;
    bool answered;
  };
  for (Case c : {Case{server::Channel::kMaxLineLength, true}, Case{server::Channel::kMaxLineLength + 1, false}}) {
    SCOPED_TRACE(c.length);
    auto channel = Session(Greeting("Ivan1") + std::string(c.length, 'Z') + "\r\n");
    EXPECT_EQ(channel->Lines().size(), c.answered ? 2u : 1u) << "OK, then the table-missing text or nothing";
    EXPECT_TRUE(channel->ClosedByServer());
  }
}

TEST_F(DialogueFailures, PeerEnds) {
  PutOffice("Ivan1", "ARTICLE.DBF", OfficeDbf(kOfficeArticle, {{{"5"}}}));
  struct Case {
    ReadStatus end;
    const char* logged;
    bool box;
  };
  // Both ends keep the received record, but an orderly close also reports the agent as finished,
  // whereas a lost connection does not.
  const Case cases[] = {
      {ReadStatus::Closed, " - Соединение корректно завершено", true},
      {ReadStatus::Lost, " - Соединение не ожиданно разорвано", false},
  };
  for (const Case& c : cases) {
    host_.log.clear();
    host_.finished.clear();
    // The peer goes in the middle of a table: the record it sent stays.
    auto channel = Session(Greeting("Ivan1") + A("SALEPAY·2\n41\n"), c.end);
    EXPECT_EQ(host_.log[host_.log.size() - 2], kIp + c.logged);
    EXPECT_EQ(host_.finished, c.box ? std::vector<std::string>{"Ivan1"} : std::vector<std::string>{});
    EXPECT_TRUE(platform::FileExists(OutFile("Ivan1", "ARTICLE.DBF"))) << "only BYE deletes the office tables";
    std::string file = testing_support::ReadBytes(InFile("Ivan1", "SALEPAY.dbf"));
    // 353 header bytes, one record of 328 and the end byte: the file is complete although the
    // second announced record did not arrive.
    EXPECT_EQ(file.size(), 353u + 328 + 1);
  }
}

// The handheld closes before its greeting is complete: an orderly end with
// no agent named yet.
TEST_F(DialogueFailures, GreetingCutShort) {
  // The first input stops before the length byte; the second announces five letters and brings
  // three.
  for (const std::string& input : {std::string("\x01\xFF", 2), std::string("\x01\xFF\x05", 3) + "Iva"}) {
    host_.finished.clear();
    auto channel = Session(input);
    EXPECT_TRUE(channel->Lines().empty());
    EXPECT_EQ(host_.finished, std::vector<std::string>{""});
  }
}

TEST_F(DialogueFailures, GreetingArrivingInPieces) {
  server::MemoryChannel channel;
  channel.Feed(std::string("\x01\xFF", 2));
  EXPECT_TRUE(Start(channel)) << "still waiting for the greeting";
  // The length byte alone marks where the name ends, so WAITING can follow it directly. The
  // literal works because "I" is not a hex digit; a name starting with A to F or a digit would be
  // drawn into the \x05 escape.
  channel.Feed("\x05Ivan1WAITING\n");
  EXPECT_TRUE(Continue(channel));
  EXPECT_EQ(channel.Lines(), (std::vector<std::string>{"OK", "WAITING"}));
}

TEST_F(DialogueFailures, PeerWithoutAddress) {
  // Session builds its channel with the default address, so an empty one has to be set up by hand.
  // The log then shows a question mark in its place.
  server::MemoryChannel channel("");
  channel.Feed(Greeting("Ivan1") + "BYE\n");
  channel.EndWith(ReadStatus::Closed);
  EXPECT_FALSE(Start(channel));
  dm_.TCPServerDisconnect(channel);
  EXPECT_EQ(host_.log.back(), "Соединение разорвано - IP: ?");
}

// The work folder joined with an empty name is the work folder itself, which exists, so a bare
// existence check would let this greeting through.
TEST_F(DialogueFailures, EmptyNameHasNoFolder) {
  auto channel = Session(Greeting(""));
  EXPECT_EQ(channel->Lines(), std::vector<std::string>{A("Нет папки.")});
}

// Commands are compared exactly; anything else is a table header.
TEST_F(DialogueFailures, CommandsAndEmptyLines) {
  struct Case {
    const char* input;
    std::vector<std::string> replies;
  };
  // Empty lines are skipped between commands and inside a table. In the last row the blank line
  // does not use up the single announced record, so 41 is stored and WAITING is a command again.
  // Commands, unlike table names, must match in case, and a trailing blank is not trimmed.
  const Case cases[] = {
      {"\n\r\nWAITING\r\n", {"OK", "WAITING"}},
      {"WAITING\nWAITING\n", {"OK", "WAITING", "WAITING"}},
      {"waiting\n", {"OK", A("Таблица 'waiting' не существует!")}},
      {"BYE \n", {"OK", A("Таблица 'BYE ' не существует!")}},
      {"SALEPAY·1\n\n41\nWAITING\n", {"OK", "WAITING"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto channel = Session(Greeting("Ivan1") + A(c.input));
    EXPECT_EQ(channel->Lines(), c.replies);
  }
}

TEST_F(DialogueFailures, ReadTimeOutKeepsTheConnection) {
  for (int seconds : {0, 3}) {
    host_.settings.timeoutSeconds = seconds;
    server::MemoryChannel channel;
    channel.Feed(Greeting("Ivan1"));
    EXPECT_TRUE(Start(channel));
    EXPECT_EQ(channel.LastTimeoutMs(), seconds * 1000);
    // A pass with no new input must leave the session open and able to serve the commands fed
    // next.
    EXPECT_TRUE(Continue(channel)) << "still waiting";
    channel.Feed("WAITING\nBYE\n");
    EXPECT_FALSE(Continue(channel));
    EXPECT_EQ(channel.Lines(), (std::vector<std::string>{"OK", "WAITING"}));
    dm_.TCPServerDisconnect(channel);
  }
}

// The limits come from the settings as they are at each pass.
TEST_F(DialogueFailures, PeerLimitsFollowTheSettings) {
  struct Case {
    int greeting, idle;
    int greetingMs, idleMs;
  };
  // Seconds become milliseconds, and 0 stays 0. A full day, 86400 s, gives 86400000, which still
  // fits an int.
  const Case cases[] = {{30, 300, 30000, 300000}, {0, 0, 0, 0}, {1, 86400, 1000, 86400000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.greeting) + " " + std::to_string(c.idle));
    host_.settings.greetingSeconds = c.greeting;
    host_.settings.idleSeconds = c.idle;
    server::MemoryChannel channel;
    // One byte of the greeting keeps the session waiting, so the limits can be read while the
    // connection is open.
    channel.Feed(std::string("\x01", 1));
    EXPECT_TRUE(Start(channel));
    EXPECT_EQ(channel.GreetingLimitMs(), c.greetingMs);
    EXPECT_EQ(channel.IdleLimitMs(), c.idleMs);
  }
}

// Only a worker that is to wait for the operator's box keeps its place
// after the close; every other end gives it up with the close.
TEST_F(DialogueFailures, PlaceIsKeptOnlyWhileTheBoxWaits) {
  struct Case {
    bool boxWaits;
    const char* input;
    ReadStatus end;
    bool kept;
  };
  // Keeping the place takes both a host whose box waits and an orderly end. A lost connection or a
  // refused table releases it even when boxWaits is set.
  const Case cases[] = {
      {true, "BYE\n", ReadStatus::Closed, true},
      {true, "", ReadStatus::Closed, true},  // closed by the handheld: the box all the same
      {true, "", ReadStatus::Lost, false},
      {true, "FIRM·1\n", ReadStatus::Closed, false},
      {false, "BYE\n", ReadStatus::Closed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.boxWaits ? " box waits" : ""));
    host_.boxWaits = c.boxWaits;
    auto channel = Session(Greeting("Ivan1") + A(c.input), c.end);
    EXPECT_EQ(channel->KeepsPlaceUntilEnd(), c.kept);
  }
}

}  // namespace
}  // namespace server_testing
