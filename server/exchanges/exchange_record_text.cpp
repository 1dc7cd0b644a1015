/*
 * Turns exchange entries into the CSV bytes of the record and back. Formatting writes the header,
 * then a row per entry with each moment in local time and in UTC; parsing takes the moments from
 * the UTC columns and gives up the whole file at the first value it refuses. Both directions share
 * the separator, the header and the result words, so changing one of these can make files already
 * written read as damaged. Entries hold ANSI text, so names, addresses and errors are converted on
 * the way out and back.
 */
#include "server/exchanges/exchange_record_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/codepage.h"
#include "platform/console_text.h"
#include "platform/local_time.h"
#include "tools/common/csv.h"

namespace server {
namespace {

#ifdef _WIN32
constexpr char kSeparator = ';';
#else
constexpr char kSeparator = ',';
#endif

// Column positions matter: FormatExchangeRecord fills the fields in this order and
// ParseExchangeRecord reads them by index, so adding or moving a column means changing both.
const std::vector<std::string> kHeader = {
    "agent",           "started",          "ended",       "started_utc",  "ended_utc",
    "address",         "result",           "tables_received", "records_received", "tables_sent",
    "records_sent",    "last_error"};

// ParseResult tries the values listed here; a result left out could still be written, but its file
// would then read as damaged.
constexpr ExchangeResult kResults[] = {ExchangeResult::Completed, ExchangeResult::Broken,
                                       ExchangeResult::RefusedSecondUpload, ExchangeResult::Failed};

std::optional<ExchangeResult> ParseResult(std::string_view name) {
  for (ExchangeResult result : kResults)
    if (ExchangeResultName(result) == name) return result;
  return std::nullopt;
}

// Plain decimal digits only: a sign, a space or a fraction is damage.
template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
  // from_chars accepts a leading minus for signed types, so the first character is checked
  // beforehand.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping before the end means trailing text, as in "12x"; a number too large for its type sets
  // ec instead of wrapping.
  return ec == std::errc() && stop == text.data() + text.size();
}

std::string DateTimeText(int year, int month, int day, int hour, int minute, int second, char between) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", year, month, day, between, hour, minute, second);
  return text;
}

}  // namespace

std::string_view ExchangeResultName(ExchangeResult result) {
  switch (result) {
    case ExchangeResult::Completed: return "completed";
    case ExchangeResult::Broken: return "broken";
    case ExchangeResult::RefusedSecondUpload: return "refused_second_upload";
    case ExchangeResult::Failed: return "failed";
  }
  // Reached only by a value outside the enumerators; the word is still one that ParseResult knows.
  return "failed";
}

std::string UtcTimeText(std::int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds moment{seconds(unixSeconds)};
  // floor rounds towards the past, so the time of day is never negative: -1 gives 1969-12-31 and
  // 23:59:59.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  return DateTimeText(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()), 'T') +
         "Z";
}

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SSZ
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  // The length check above guarantees that the fixed positions cut out below exist.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ParseNumber(text.substr(0, 4), year) || !ParseNumber(text.substr(5, 2), month) ||
      !ParseNumber(text.substr(8, 2), day) || !ParseNumber(text.substr(11, 2), hour) ||
      !ParseNumber(text.substr(14, 2), minute) || !ParseNumber(text.substr(17, 2), second))
    return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // ok() refuses days the calendar lacks: sys_days would quietly turn 2027-02-29 into 1 March. A
  // leap second written as :60 is refused too.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // For example, 1970-01-02T00:01:05Z gives 86400 + 60 + 5 = 86465.
  const sys_seconds moment = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  return moment.time_since_epoch().count();
}

std::string LocalTimeText(std::int64_t unixSeconds) {
  const platform::LocalDateTime t = platform::LocalTimeOf(unixSeconds);
  return DateTimeText(t.year, t.month, t.day, t.hour, t.minute, t.second, ' ');
}

std::string FormatExchangeRecord(const std::vector<AgentExchange>& entries, std::string_view lineEnd) {
  std::ostringstream out;
  tools::WriteCsvRow(out, kHeader, kSeparator, lineEnd);
  for (const AgentExchange& e : entries) {
    // The row keeps its full width with every field but the name empty. ParseExchangeRecord would
    // refuse it for its empty times, so such output is for listing only.
    if (e.started == 0) {
      std::vector<std::string> fields(kHeader.size());
      fields[0] = platform::AnsiToUserText(e.agent);
      tools::WriteCsvRow(out, fields, kSeparator, lineEnd);
      continue;
    }
    tools::WriteCsvRow(out,
                       {platform::AnsiToUserText(e.agent), LocalTimeText(e.started), LocalTimeText(e.ended),
                        UtcTimeText(e.started), UtcTimeText(e.ended), platform::AnsiToUserText(e.address),
                        std::string(ExchangeResultName(e.result)), std::to_string(e.tablesReceived),
                        std::to_string(e.recordsReceived), std::to_string(e.tablesSent),
                        std::to_string(e.recordsSent), platform::AnsiToUserText(e.lastError)},
                       kSeparator, lineEnd);
  }
  return out.str();
}

// An empty vector means a sound header with no entries, while nullopt means damage; callers must
// keep the two apart.
std::optional<std::vector<AgentExchange>> ParseExchangeRecord(const std::string& bytes) {
  std::istringstream in(bytes);
  tools::CsvReader reader(in, kSeparator);
  std::vector<std::string> fields;
  try {
    if (!reader.ReadRow(fields) || fields != kHeader) return std::nullopt;
    std::vector<AgentExchange> entries;
    std::set<std::string> agents;
    while (reader.ReadRow(fields)) {
      // A blank line, as an editor may leave at the end.
      if (fields.size() == 1 && fields[0].empty()) continue;
      if (fields.size() != kHeader.size()) return std::nullopt;
      AgentExchange e;
      e.agent = platform::UserTextToAnsi(fields[0]);
      // Fields 1 and 2, the local times, are not looked at: an hour repeated when clocks go back
      // would stand for two moments.
      std::optional<std::int64_t> started = ParseUtcTime(fields[3]);
      std::optional<std::int64_t> ended = ParseUtcTime(fields[4]);
      std::optional<ExchangeResult> result = ParseResult(fields[6]);
      // insert reports false for a name already seen. Names are compared byte by byte after
      // conversion, so spellings that differ in letter case count as different agents.
      if (e.agent.empty() || !agents.insert(e.agent).second || !started || !ended || !result) return std::nullopt;
      e.started = *started;
      e.ended = *ended;
      e.address = platform::UserTextToAnsi(fields[5]);
      e.result = *result;
      if (!ParseNumber(fields[7], e.tablesReceived) || !ParseNumber(fields[8], e.recordsReceived) ||
          !ParseNumber(fields[9], e.tablesSent) || !ParseNumber(fields[10], e.recordsSent))
        return std::nullopt;
      e.lastError = platform::UserTextToAnsi(fields[11]);
      entries.push_back(std::move(e));
    }
    return entries;
  } catch (const std::exception&) {
    // A quote that is never closed.
    return std::nullopt;
  }
}

std::string ExchangeRecordDamagedText(const std::string& path) {
  // Only the literals are converted from UTF-8; the path is joined as it stands, so it must
  // already be ANSI.
  return platform::Utf8ToAnsi("Файл обменов \"") + path + platform::Utf8ToAnsi("\" поврежден, он создан заново");
}

std::string ExchangeRecordNotWrittenText(const std::string& reason) {
  return platform::Utf8ToAnsi("Файл обменов не записан: ") + reason;
}

}  // namespace server
