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

void OrderedHost::ShowExchangeFinished(const std::string& agentName) { inner_.ShowExchangeFinished(agentName); }

RunningSettings OrderedHost::Settings() {
  std::lock_guard<std::mutex> lock(mutex_);
  return inner_.Settings();
}

}  // namespace server
