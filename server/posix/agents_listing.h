#pragma once
// kadreld --agents: every agent folder with its last exchange, as a table
// for people (aligned columns) or as CSV for scripts, in UTF-8.
#include <string>
#include <vector>

#include "server/exchanges/exchange_record.h"

namespace kadreld {

// Columns AGENT, LAST EXCHANGE (its start, local time), RESULT, RECEIVED,
// SENT, ADDRESS, ERROR; an agent that has not exchanged shows "never".
std::string AgentsTable(const std::vector<server::AgentExchange>& agents);
// The record's own columns, one line per agent; an agent that has not
// exchanged has its name alone.
std::string AgentsCsv(const std::vector<server::AgentExchange>& agents);

}  // namespace kadreld
