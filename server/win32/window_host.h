#pragma once
// The exchange core's host on Windows. The requests arrive in the one order
// the data module gives them; they are queued and carried to the window's
// thread in that order. No worker ever waits for the window, so the window
// may stop the listener (and wait for the workers) at any moment.
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "server/host.h"

namespace kadrel {

// What the window does with the requests, on its own thread.
class WindowRequests {
public:
  virtual ~WindowRequests() = default;
  virtual void AppendLogLine(const std::string& ansiLine) = 0;
  virtual void ShowBalloon(const std::string& ansiText) = 0;
  virtual void EnableParametersItem(bool enabled) = 0;
  virtual void EnableConnectionItem(bool enabled) = 0;
  // A connection's entry is in the record of exchanges.
  virtual void ExchangeRecorded() {}
  // Every request queued so far has been carried out: a burst of log lines
  // is shown at once rather than line by line.
  virtual void RequestsCarriedOut() {}
};

inline constexpr UINT kHostRequestMessage = WM_APP + 1;

class WindowHost : public server::Host {
public:
  // Requests queue up until a window is attached.
  void Attach(HWND window, WindowRequests* requests);
  void Detach();
  // Carries out every queued request; on the window's thread only.
  void Drain();

  void SetSettings(const server::RunningSettings& settings);

  void AddLogLine(const std::string& line) override;
  void ShowTrayBalloon(const std::string& text) override;
  void EnableParametersMenu(bool enabled) override;
  void EnableConnectionMenu(bool enabled) override;
  void ShowExchangeFinished(const std::string& agentName) override;
  void ExchangeRecorded(const server::AgentExchange& entry) override;
  bool ExchangeFinishedWaits() override { return true; }
  server::RunningSettings Settings() override;

private:
  void Post(std::function<void(WindowRequests&)> request);

  std::mutex mutex_;  // the queue is filled on the workers' threads, emptied on the window's
  std::deque<std::function<void(WindowRequests&)>> queue_;
  HWND window_ = nullptr;
  WindowRequests* requests_ = nullptr;
  std::shared_mutex settingsMutex_;  // apart from the queue: read at every pass of every worker
  server::RunningSettings settings_;
};

}  // namespace kadrel
