// The rows of Kadrel's list of agents, from the record's entries: how each
// way an exchange ended reads, what counts as no exchange since the day
// picked, and the agent's name from the ANSI code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "server/win32/agent_rows.h"
#include "server/win32/agents_dialog_res.h"

namespace {

using server::AgentExchange;
using server::ExchangeResult;

constexpr std::int64_t kSince = 1167609600;  // 2007-01-01 00:00 UTC

AgentExchange Entry(std::string agent, std::int64_t started, ExchangeResult result, std::string error = "") {
  AgentExchange entry;
  entry.agent = std::move(agent);
  entry.started = started;
  entry.ended = started ? started + 7 : 0;
  entry.address = started ? "192.168.0.15" : "";
  entry.result = result;
  if (started) {
    entry.tablesReceived = 2;
    entry.recordsReceived = 41;
    entry.tablesSent = 3;
    entry.recordsSent = 1200;
  }
  entry.lastError = std::move(error);
  return entry;
}

TEST(AgentRows, EachEndReadsInTheProgramsWords) {
  struct Case {
    AgentExchange entry;
    bool quiet;
    std::wstring result;
  };
  const Case cases[] = {
      {Entry("Ivan1", kSince + 60, ExchangeResult::Completed), false, L"успешно"},
      {Entry("Ivan1", kSince + 60, ExchangeResult::Broken), false, L"обрыв"},
      {Entry("Ivan1", kSince + 60, ExchangeResult::RefusedSecondUpload), false, L"повторная выгрузка отклонена"},
      {Entry("Ivan1", kSince + 60, ExchangeResult::Failed, platform::Utf8ToAnsi("Таблица 'X' не существует!")), false,
       L"ошибка: Таблица 'X' не существует!"},
      // The day's first second counts; the second before it does not.
      {Entry("Ivan1", kSince, ExchangeResult::Completed), false, L"успешно"},
      {Entry("Ivan1", kSince - 1, ExchangeResult::Completed), true, L"не было обмена"},
      {Entry("Ivan1", kSince - 1, ExchangeResult::Failed, "x"), true, L"не было обмена"},
  };
  for (const Case& c : cases) {
    const kadrel::AgentRow row = kadrel::AgentRowFrom(c.entry, kSince);
    ASSERT_EQ(row.texts.size(), 6u);
    EXPECT_EQ(row.quiet, c.quiet) << c.entry.started;
    EXPECT_EQ(row.texts[AGENTS_COLUMN_RESULT], c.result);
    // What was exchanged last stays in view, recent or not.
    EXPECT_EQ(row.texts[AGENTS_COLUMN_RECEIVED], L"2/41");
    EXPECT_EQ(row.texts[AGENTS_COLUMN_SENT], L"3/1200");
    EXPECT_EQ(row.texts[AGENTS_COLUMN_ADDRESS], L"192.168.0.15");
    // "dd.mm.yyyy " and the time.
    const std::wstring& when = row.texts[AGENTS_COLUMN_LAST];
    ASSERT_GT(when.size(), 11u) << c.entry.started;
    EXPECT_EQ(when[2], L'.');
    EXPECT_EQ(when[5], L'.');
    EXPECT_EQ(when[10], L' ');
  }
}

TEST(AgentRows, AFolderWithoutAnExchangeShowsItsNameAndNothingElse) {
  const kadrel::AgentRow row =
      kadrel::AgentRowFrom(Entry(platform::Utf8ToAnsi("Сидоров"), 0, ExchangeResult::Completed), kSince);
  EXPECT_TRUE(row.quiet);
  EXPECT_EQ(row.texts, (std::vector<std::wstring>{L"Сидоров", L"", L"не было обмена", L"", L"", L""}));
}

}  // namespace
