#include "server/ordered_host.h"

namespace server {

void OrderedHost::AddLogLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  inner_.AddLogLine(line);
}

void OrderedHost::ShowTrayBalloon(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  inner_.ShowTrayBalloon(text);
}

void OrderedHost::EnableParametersMenu(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  inner_.EnableParametersMenu(enabled);
}

void OrderedHost::EnableConnectionMenu(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  inner_.EnableConnectionMenu(enabled);
}

void OrderedHost::ShowExchangeFinished(const std::string& agentName) {
  // Under the lock a box the operator leaves open would hold every worker.
  if (inner_.ExchangeFinishedWaits()) return inner_.ShowExchangeFinished(agentName);
  std::lock_guard<std::mutex> lock(mutex_);
  inner_.ShowExchangeFinished(agentName);
}

void OrderedHost::ExchangeRecorded(const AgentExchange& entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  inner_.ExchangeRecorded(entry);
}

void OrderedHost::ConnectionRefused(RefusalReason reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  inner_.ConnectionRefused(reason);
}

// Read at every pass of every worker; it needs no place in the order of the
// other requests, and the inner host guards its own values.
RunningSettings OrderedHost::Settings() { return inner_.Settings(); }

}  // namespace server
