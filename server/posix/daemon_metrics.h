#pragma once
// kadreld's metrics for Prometheus, in the text format that node-exporter's
// textfile collector reads from a folder of *.prom files: exchanges by how
// they ended, the tables and records that went each way, the connections
// refused by reason, and each agent's last exchange. The counters count
// since the daemon started (kadreld_start_time_seconds); the agents' last
// exchanges start from the record of exchanges.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/exchanges/exchange_record.h"
#include "server/host.h"

namespace kadreld {

class DaemonMetrics {
public:
  explicit DaemonMetrics(std::int64_t startTime) : startTime_(startTime) {}

  // The agents' last exchanges as the record holds them.
  void Seed(const std::vector<server::AgentExchange>& agents);
  void Exchange(const server::AgentExchange& entry);
  void Refused(server::RefusalReason reason);

  // The whole file: HELP and TYPE lines before each metric's samples.
  std::string Text() const;

private:
  std::int64_t startTime_;
  std::uint64_t exchanges_[4] = {};  // by ExchangeResult
  std::uint64_t tablesReceived_ = 0, recordsReceived_ = 0, tablesSent_ = 0, recordsSent_ = 0;
  std::uint64_t refused_[4] = {};  // by RefusalReason
  std::map<std::string, std::int64_t> lastExchange_;  // agent (UTF-8): end of its last exchange
};

}  // namespace kadreld
