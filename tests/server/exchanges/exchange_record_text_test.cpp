// The record's file format: its times, and what counts as damage.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "server/exchanges/exchange_record_text.h"

namespace {

using server::AgentExchange;
using server::ExchangeResult;

#ifdef _WIN32
// Expected texts below are written with commas and must match what FormatExchangeRecord puts out
// here, so this has to be the separator the record uses on the same system.
constexpr char kSep = ';';
#else
constexpr char kSep = ',';
#endif

// A file's text with ',' written for the separator of this system.
std::string WithSeparator(std::string text) {
  // Replaces every comma, so it suits only texts in which each comma stands between fields, not
  // the sample's error text with its own comma in 'X,Y'.
  for (char& c : text)
    if (c == ',') c = kSep;
  return text;
}

TEST(ExchangeRecordText, UtcTimesGoBothWays) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // The last two cases lie one second apart, so the step from 1798761599 to 1798761600 must carry
  // through every part from seconds to year.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951782400, "2000-02-29T00:00:00Z"},  // a leap day of a century year
      {1798761599, "2026-12-31T23:59:59Z"},
      {1798761600, "2027-01-01T00:00:00Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(server::UtcTimeText(c.seconds), c.text);
    EXPECT_EQ(server::ParseUtcTime(c.text), c.seconds) << c.text;
  }
}

// Each text but the empty one breaks a single rule: a blank for the T, no Z, 29 February in a
// common year, month 13, hour 24, minute 60, second 60, a sign in place of a digit, an offset
// instead of Z.
TEST(ExchangeRecordText, TimesThatDoNotReadAreRefused) {
  for (const char* text : {"", "2027-01-01 00:00:00", "2027-01-01T00:00:00", "2027-02-29T00:00:00Z",
                           "2027-13-01T00:00:00Z", "2027-01-01T24:00:00Z", "2027-01-01T00:60:00Z",
                           "2027-01-01T00:00:60Z", "+027-01-01T00:00:00Z", "2027-01-01T00:00:00+03:00"})
    EXPECT_EQ(server::ParseUtcTime(text), std::nullopt) << text;
}

// The four counts differ, so a swap of columns shows. The damage cases search the formatted text
// for 40, 1200, "failed" and the start time: change them here and there together.
AgentExchange Sample() {
  AgentExchange e;
  e.agent = platform::Utf8ToAnsi("Иванов");
  e.started = 1798761600;
  // 65 seconds after the start, which reads as 00:01:05.
  e.ended = 1798761665;
  e.address = "10.0.0.7";
  e.result = ExchangeResult::Failed;
  e.tablesReceived = 2;
  e.recordsReceived = 40;
  e.tablesSent = 3;
  e.recordsSent = 1200;
  // Every character CSV must quote.
  e.lastError = platform::Utf8ToAnsi("Таблица 'X,Y' не существует! \"a\"\nb;c");
  return e;
}

TEST(ExchangeRecordText, EntriesComeBackAsTheyWere) {
  AgentExchange second = Sample();
  second.agent = "Petr";
  second.result = ExchangeResult::RefusedSecondUpload;
  // With no error text this entry's line needs no quotes, so it can be compared as plain text; its
  // last field is empty and the line ends in a separator.
  second.lastError.clear();
  const std::vector<AgentExchange> entries = {Sample(), second};
  const std::string bytes = server::FormatExchangeRecord(entries);

  std::optional<std::vector<AgentExchange>> read = server::ParseExchangeRecord(bytes);
  // Stops the test here, since the lines below dereference the optional.
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const AgentExchange& a = entries[i];
    const AgentExchange& b = (*read)[i];
    EXPECT_EQ(b.agent, a.agent);
    EXPECT_EQ(b.started, a.started);
    EXPECT_EQ(b.ended, a.ended);
    EXPECT_EQ(b.address, a.address);
    EXPECT_EQ(b.result, a.result);
    EXPECT_EQ(b.tablesReceived, a.tablesReceived);
    EXPECT_EQ(b.recordsReceived, a.recordsReceived);
    EXPECT_EQ(b.tablesSent, a.tablesSent);
    EXPECT_EQ(b.recordsSent, a.recordsSent);
    EXPECT_EQ(b.lastError, a.lastError);
  }
  // The header, then one line per agent, as office software reads it.
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n") + 2),
            WithSeparator("agent,started,ended,started_utc,ended_utc,address,result,tables_received,"
                          "records_received,tables_sent,records_sent,last_error\r\n"));
  // Local times depend on the time zone of the machine, so they are computed; the UTC columns can
  // be spelled out.
  const std::string local = server::LocalTimeText(second.started) + kSep + server::LocalTimeText(second.ended);
  EXPECT_NE(bytes.find(WithSeparator("Petr,") + local +
                       WithSeparator(",2027-01-01T00:00:00Z,2027-01-01T00:01:05Z,10.0.0.7,refused_second_upload,"
                                     "2,40,3,1200,\r\n")),
            std::string::npos)
      << bytes;
}

TEST(ExchangeRecordText, TextsAreInTheSystemsOwnCodePage) {
  const std::string bytes = server::FormatExchangeRecord({Sample()});
#ifdef _WIN32
  const std::string name = "\xC8\xE2\xE0\xED\xEE\xE2";  // "Иванов" in 1251
#else
  const std::string name = "Иванов";
#endif
  // One character more than the name is compared, so a longer or quoted name fails too.
  EXPECT_EQ(bytes.compare(bytes.find("\r\n") + 2, name.size() + 1, name + kSep), 0) << bytes;
}

TEST(ExchangeRecordText, DamagedFilesReadAsNothing) {
  const std::string good = server::FormatExchangeRecord({Sample()});
  const std::string header = good.substr(0, good.find("\r\n") + 2);
  const std::string line = good.substr(header.size());
  // Changes the first occurrence in a fresh copy of the good text. The text sought must be there:
  // otherwise find gives npos and replace throws.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The bytes that begin with a zero need their length of 10, or the string would end up empty.
  // 4294967296 is 2^32, one more than 32 bits hold. Cutting 20 bytes ends the file inside the
  // quoted error text.
  const Case cases[] = {
      {"empty", ""},
      {"not CSV at all", std::string("\x00\xFF\x01garbage", 10)},
      {"another header", replaced("last_error", "error")},
      {"a field short", replaced(WithSeparator(",1200,"), WithSeparator(",1200"))},
      {"a field more", replaced(WithSeparator(",1200,"), WithSeparator(",1200,,"))},
      {"a time that does not read", replaced("2027-01-01T00:00:00Z", "yesterday")},
      {"an unknown result", replaced("failed", "maybe")},
      {"a negative count", replaced(WithSeparator(",40,"), WithSeparator(",-40,"))},
      {"a count too large", replaced(WithSeparator(",40,"), WithSeparator(",4294967296,"))},
      {"a quote never closed", good + "\"Petr"},
      {"an agent twice", good + line},
      {"an agent without a name", header + line.substr(line.find(kSep))},
      {"cut in the middle of a line", good.substr(0, good.size() - 20)},
  };
  for (const Case& c : cases) EXPECT_FALSE(server::ParseExchangeRecord(c.bytes).has_value()) << c.name;
  // A blank line at the end, as an editor may leave it, is no damage.
  EXPECT_TRUE(server::ParseExchangeRecord(good + "\r\n"));
}

}  // namespace
