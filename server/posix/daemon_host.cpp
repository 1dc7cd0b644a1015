/*
 * Gives the server's requests their effect in a process without a window: log lines go to a stream
 * and a file, and exchanges and refusals go to the metrics. Both outputs follow one pattern, in
 * which a flag remembers that the file is refusing, so the error stream hears of changes and not
 * of every failure. No lock is taken here, so the caller has to keep the calls apart.
 */
#include "server/posix/daemon_host.h"

#include "platform/codepage.h"
#include "platform/local_time.h"
#include "platform/rename.h"
#include "server/log/run_log.h"
#include "server/peer_log.h"
#include "server/texts.h"

namespace kadreld {

void DaemonHost::AddLogLine(const std::string& line) {
  const std::string stamped = platform::AnsiToUtf8(server::LogLine(platform::NowLocal(), line));
  out_ << stamped << '\n' << std::flush;
  std::string reason = file_.Append(stamped);
  // Only a change of state is told: of three refused lines followed by a written one, the first
  // and the last give a message. The line is already on the output stream by then, whatever the
  // file does.
  if (!reason.empty() && !refusing_) {
    errors_ << "kadreld: cannot write the log file \"" << file_.Path() << "\": " << reason
            << "; its lines are kept until it can be written" << std::endl;
  } else if (reason.empty() && refusing_) {
    errors_ << "kadreld: the log file \"" << file_.Path() << "\" is written again"
            << std::endl;
  }
  refusing_ = !reason.empty();
}

void DaemonHost::ShowExchangeFinished(const std::string& agentName) {
  // The name comes from the handheld: no control byte may break the line.
  AddLogLine(server::ExchangeFinishedText(server::PrintableLogText(agentName)));
}

void DaemonHost::EndLogBlock() { file_.EndBlock(); }

void DaemonHost::ExchangeRecorded(const server::AgentExchange& entry) {
  if (!metrics_) return;
  metrics_->Exchange(entry);
  WriteMetrics();
}

void DaemonHost::ConnectionRefused(server::RefusalReason reason) {
  if (!metrics_) return;
  metrics_->Refused(reason);
  WriteMetrics();
}

void DaemonHost::WriteMetricsTo(std::string path, DaemonMetrics& metrics) {
  metricsPath_ = std::move(path);
  // Only the pointer is kept, so the metrics object must outlive the last report. A null pointer
  // is what turns the metrics off.
  metrics_ = metricsPath_.empty() ? nullptr : &metrics;
  if (metrics_) WriteMetrics();
}

void DaemonHost::WriteMetrics() {
  // Like the log: told once when the file starts refusing, once when it is
  // written again; the counts go on meanwhile.
  try {
    platform::ReplaceFileContent(metricsPath_, metrics_->Text());
    if (metricsRefused_)
      errors_ << "kadreld: the metrics file \"" << metricsPath_ << "\" is written again" << std::endl;
    metricsRefused_ = false;
  } catch (const std::exception& e) {
    if (!metricsRefused_) errors_ << "kadreld: cannot write the metrics file: " << e.what() << std::endl;
    metricsRefused_ = true;
  }
}

}  // namespace kadreld
