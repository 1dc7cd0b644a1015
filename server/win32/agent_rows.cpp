/*
 * Turns exchange entries into rows of display text and compares those rows for sorting.
 * AgentRowFrom keeps a copy of the entry beside its texts, so that CompareRows can order times and
 * counts by number, where their texts would sort wrongly. Times are held as UTC seconds since 1970
 * and become local time only when written out; a start of 0 stands for an agent with no exchange
 * known.
 */
#include "server/win32/agent_rows.h"

#include "platform/wide_text.h"
#include "server/log/log_time.h"
#include "server/win32/agents_dialog_res.h"

namespace kadrel {
namespace {

// Seconds from 1601-01-01, where FILETIME counts, to 1970-01-01.
constexpr std::int64_t kUnixEpochInFileTime = 11644473600LL;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000LL;

constexpr wchar_t kNoExchange[] = L"не было обмена";

}  // namespace

// FILETIME counts steps of 100 ns, so the ticks are cut to whole seconds before the epoch is
// moved. For 1970-01-01 00:01:00 the division gives 11644473660, and the result is 60.
std::int64_t SecondsFrom(const SYSTEMTIME& utc) {
  FILETIME file;
  SystemTimeToFileTime(&utc, &file);
  ULARGE_INTEGER ticks;
  ticks.LowPart = file.dwLowDateTime;
  ticks.HighPart = file.dwHighDateTime;
  return static_cast<std::int64_t>(ticks.QuadPart) / kFileTimeTicksPerSecond - kUnixEpochInFileTime;
}

namespace {

// The reverse of SecondsFrom, followed by a shift to the computer's current time zone.
SYSTEMTIME LocalTimeOf(std::int64_t seconds) {
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>((seconds + kUnixEpochInFileTime) * kFileTimeTicksPerSecond);
  FILETIME file{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc, local;
  FileTimeToSystemTime(&file, &utc);
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  return local;
}

// As the log lines write it: "21.12.2006 16:30:05".
std::wstring TimeText(std::int64_t seconds) {
  const SYSTEMTIME t = LocalTimeOf(seconds);
  const platform::LocalDateTime local{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, 0};
  return platform::Wide(server::LogTimeStamp(local, server::SystemLongTimeFormat()));
}

// The reason, when there is one, follows the outcome after a colon, whatever the outcome was.
std::wstring ResultText(const server::AgentExchange& exchange) {
  std::wstring text;
  switch (exchange.result) {
    case server::ExchangeResult::Completed: text = L"успешно"; break;
    case server::ExchangeResult::Broken: text = L"обрыв"; break;
    case server::ExchangeResult::RefusedSecondUpload: text = L"повторная выгрузка отклонена"; break;
    case server::ExchangeResult::Failed: text = L"ошибка"; break;
  }
  if (!exchange.lastError.empty()) text += L": " + platform::Wide(exchange.lastError);
  return text;
}

// Tables/records.
std::wstring CountText(std::uint32_t tables, std::uint32_t records) {
  return std::to_wstring(tables) + L"/" + std::to_wstring(records);
}

int CompareTexts(const std::wstring& a, const std::wstring& b) {
  // CompareStringW answers 1, 2 or 3 for less, equal and greater; taking away CSTR_EQUAL, which is
  // 2, makes that -1, 0 or 1.
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) - CSTR_EQUAL;
}

template <typename T>
int CompareNumbers(T a, T b) {
  // Compared rather than subtracted, since a difference of unsigned counts would wrap: 3 - 5 would
  // come out as a huge positive number.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareRows(int column, const AgentRow& a, const AgentRow& b) {
  const server::AgentExchange& x = a.exchange;
  const server::AgentExchange& y = b.exchange;
  switch (column) {
    case AGENTS_COLUMN_LAST: return CompareNumbers(x.started, y.started);
    case AGENTS_COLUMN_RECEIVED:
      // Records weigh more than tables although the cell shows tables first: "3/10" comes before
      // "2/50". Tables decide only between equal record counts.
      if (int c = CompareNumbers(x.recordsReceived, y.recordsReceived)) return c;
      return CompareNumbers(x.tablesReceived, y.tablesReceived);
    case AGENTS_COLUMN_SENT:
      if (int c = CompareNumbers(x.recordsSent, y.recordsSent)) return c;
      return CompareNumbers(x.tablesSent, y.tablesSent);
    // The column number is used as an index into texts, so both rows must have a text for it.
    default: return CompareTexts(a.texts[column], b.texts[column]);
  }
}

AgentRow AgentRowFrom(const server::AgentExchange& exchange, std::int64_t since) {
  AgentRow row;
  row.exchange = exchange;
  // An exchange that began exactly at `since` still counts as recent.
  row.quiet = exchange.started == 0 || exchange.started < since;
  const bool known = exchange.started != 0;
  // The order must match kColumns in the agents dialog, which shows texts[i] under column i. A
  // quiet agent with an older exchange keeps its time and counts, and only the outcome gives way
  // to the notice; one without any exchange has those cells blank.
  row.texts = {
      platform::Wide(exchange.agent),
      known ? TimeText(exchange.started) : L"",
      row.quiet ? kNoExchange : ResultText(exchange),
      known ? CountText(exchange.tablesReceived, exchange.recordsReceived) : L"",
      known ? CountText(exchange.tablesSent, exchange.recordsSent) : L"",
      platform::Wide(exchange.address),
  };
  return row;
}

}  // namespace kadrel
