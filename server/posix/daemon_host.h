#pragma once
// The exchange server's host without a window: every log line goes,
// time-stamped, in UTF-8 to standard output and at once to the log file
// (Kadrel.log), as Linux tools (grep, fail2ban, the journal) read text; the
// daemon keeps no log of its own,
// however long it runs. There are no menus; the information box at a
// graceful end becomes a log line; tray balloons are dropped (the window's
// log never holds them, and the agent's own line says the same).
//
// With a metrics file (METRICS), every recorded exchange and every refused
// connection writes it anew, replaced whole in one step.
//
// Its calls come one at a time: the exchange server (ExchangeServer) puts
// the workers' and the daemon's own lines in one order. EndLogBlock comes
// after the listener has stopped.
#include <ostream>
#include <string>

#include "server/host.h"
#include "server/log/log_file.h"
#include "server/posix/daemon_metrics.h"

namespace kadreld {

class DaemonHost : public server::Host {
public:
  // `errors` hears once when the log file starts refusing lines, and once
  // when it takes them again.
  DaemonHost(server::RunningSettings settings, std::ostream& out, server::LogFile& file, std::ostream& errors)
      : settings_(std::move(settings)), out_(out), file_(file), errors_(errors) {}

  void AddLogLine(const std::string& line) override;
  void ShowTrayBalloon(const std::string&) override {}
  void EnableParametersMenu(bool) override {}
  void EnableConnectionMenu(bool) override {}
  void ShowExchangeFinished(const std::string& agentName) override;
  server::RunningSettings Settings() override { return settings_; }
  void ExchangeRecorded(const server::AgentExchange& entry) override;
  void ConnectionRefused(server::RefusalReason reason) override;

  // From here on the metrics go to `path` (empty: nowhere); written at once.
  void WriteMetricsTo(std::string path, DaemonMetrics& metrics);

  // The empty line that ends the run's block in the log file. Throws
  // ESystemError when the file still refuses lines.
  void EndLogBlock();

private:
  const server::RunningSettings settings_;
  std::ostream& out_;
  server::LogFile& file_;
  std::ostream& errors_;
  bool refusing_ = false;
  std::string metricsPath_;
  DaemonMetrics* metrics_ = nullptr;
  bool metricsRefused_ = false;

  void WriteMetrics();
};

}  // namespace kadreld
