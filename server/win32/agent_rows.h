#pragma once
// The rows of the list of agents, made from the record's entries: the
// texts of each column as the list shows them, and the orders it sorts by.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "server/exchanges/exchange_record.h"

namespace kadrel {

// The texts of one row of the list, left to right; `since` is the first
// moment (UTC seconds) that counts as a recent exchange.
struct AgentRow {
  server::AgentExchange exchange;
  bool quiet = false;  // no exchange since the day picked
  std::vector<std::wstring> texts;
};
AgentRow AgentRowFrom(const server::AgentExchange& exchange, std::int64_t since);

// Below zero, zero or above zero as row `a` comes before, with or after
// row `b` by that column (AGENTS_COLUMN_...): times and counts by their
// numbers, the rest by their texts in the user's collation.
int CompareRows(int column, const AgentRow& a, const AgentRow& b);

// A moment of the system clock (UTC) as seconds since 1970-01-01.
std::int64_t SecondsFrom(const SYSTEMTIME& utc);

}  // namespace kadrel
