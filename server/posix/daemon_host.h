#pragma once
// The exchange server's host without a window: every log line goes,
// time-stamped, to standard output in UTF-8 and into the run's log, which is
// appended to the log file when the daemon stops. There are no menus; the
// information box at a graceful end becomes a log line; tray balloons are
// dropped (the window's log never holds them, and the agent's own line says
// the same).
#include <mutex>
#include <ostream>
#include <string>

#include "server/host.h"
#include "server/log/run_log.h"

namespace kadreld {

class DaemonHost : public server::Host {
public:
  DaemonHost(server::RunningSettings settings, std::ostream& out) : settings_(std::move(settings)), out_(out) {}

  void AddLogLine(const std::string& line) override;
  void ShowTrayBalloon(const std::string&) override {}
  void EnableParametersMenu(bool) override {}
  void EnableConnectionMenu(bool) override {}
  void ShowExchangeFinished(const std::string& agentName) override;
  server::RunningSettings Settings() override { return settings_; }

  // A fixed text of the daemon's own, written in UTF-8 in the source.
  void Log(const char* utf8Text);
  // Throws ESystemError.
  void AppendLogTo(const std::string& path);

private:
  const server::RunningSettings settings_;
  std::ostream& out_;
  std::mutex mutex_;  // the workers' lines and the daemon's own
  server::RunLog log_;
};

}  // namespace kadreld
