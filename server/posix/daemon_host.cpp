#include "server/posix/daemon_host.h"

#include "platform/codepage.h"
#include "platform/local_time.h"
#include "server/log/run_log.h"
#include "server/peer_log.h"
#include "server/texts.h"

namespace kadreld {

void DaemonHost::AddLogLine(const std::string& line) {
  const std::string stamped = platform::AnsiToUtf8(server::LogLine(platform::NowLocal(), line));
  out_ << stamped << '\n' << std::flush;
  std::string reason = file_.Append(stamped);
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

}  // namespace kadreld
