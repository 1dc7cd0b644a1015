// server/exchanges/exchange_record.h
#pragma once
// The record of exchanges: one entry per agent in a small file in the agents
// root, updated at the end of every connection with a known agent.
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// How a connection with a known agent ended.
enum class ExchangeResult { Completed, Broken, RefusedSecondUpload, Failed };

struct AgentExchange {
  std::string agent;         // the agent's folder name
  std::int64_t started = 0;  // seconds since 1970-01-01 UTC; 0: no exchange recorded
  std::int64_t ended = 0;
  std::string address;       // the peer's address as the log writes it
  ExchangeResult result = ExchangeResult::Completed;
  std::uint32_t tablesReceived = 0, recordsReceived = 0;
  std::uint32_t tablesSent = 0, recordsSent = 0;
  std::string lastError;     // empty when the exchange ended without an error
};

// Every agent folder below the agents root, each with its entry from the
// record (started == 0 when it has none), sorted by agent name; entries of
// agents whose folder is gone are left out. A missing or damaged record
// reads as no entries.
std::vector<AgentExchange> AgentsAndLastExchanges(const std::string& agentsRoot);

}  // namespace server
