#pragma once
// A host that keeps what the exchange core asks of it, with texts turned
// into UTF-8 so that expectations read as the operator would see them.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "server/host.h"

namespace server_testing {

class RecordingHost : public server::Host {
public:
  void AddLogLine(const std::string& line) override {
    std::lock_guard<std::mutex> lock(mutex_);
    log.push_back(platform::AnsiToUtf8(line));
  }
  void ShowTrayBalloon(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    balloons.push_back(platform::AnsiToUtf8(text));
  }
  void EnableParametersMenu(bool enabled) override {
    std::lock_guard<std::mutex> lock(mutex_);
    menus.push_back(enabled ? "Parameters on" : "Parameters off");
  }
  void EnableConnectionMenu(bool enabled) override {
    std::lock_guard<std::mutex> lock(mutex_);
    menus.push_back(enabled ? "Connection on" : "Connection off");
  }
  void ShowExchangeFinished(const std::string& agentName) override {
    std::lock_guard<std::mutex> lock(mutex_);
    finished.push_back(platform::AnsiToUtf8(agentName));
    if (onFinished) onFinished();
  }
  bool ExchangeFinishedWaits() override { return boxWaits; }
  server::RunningSettings Settings() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings;
  }
  void ExchangeRecorded(const server::AgentExchange& entry) override {
    std::lock_guard<std::mutex> lock(mutex_);
    recorded.push_back(entry);
  }

  server::RunningSettings settings;
  bool boxWaits = false;  // as the window's information box does
  std::function<void()> onFinished;  // what happens while the box is shown
  std::vector<std::string> log;
  std::vector<std::string> balloons;
  std::vector<std::string> menus;
  std::vector<std::string> finished;
  std::vector<server::AgentExchange> recorded;  // in the ANSI code page, as the core keeps them

private:
  std::mutex mutex_;
};

}  // namespace server_testing
