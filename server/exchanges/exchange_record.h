// server/exchanges/exchange_record.h
#pragma once
// The record of exchanges: one entry per agent in a small file in the agents
// root, updated at the end of every connection with a known agent.
#include <cstdint>
#include <functional>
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

// The record's file in the agents root.
inline constexpr char kExchangeRecordFileName[] = "Exchanges.csv";

// What the record tells the log: the file was damaged and has been made anew.
using RecordNotice = std::function<void(const std::string& ansiLine)>;

// Puts `entry` in the record in place of the agent's earlier one, and drops
// the entries of agents whose folder is gone. The file is replaced whole in
// one step (a temporary file renamed over it), so that a reader finds the
// old record or the new one, never a cut one; calls from connections that
// end at the same time take their turns. A damaged record is started anew
// and `notice` hears of it. Raises ESystemError when the file cannot be
// written; the exchange itself is over either way.
void UpdateExchangeRecord(const std::string& agentsRoot, const AgentExchange& entry, const RecordNotice& notice);

}  // namespace server
