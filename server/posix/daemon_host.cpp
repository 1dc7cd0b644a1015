#include "server/posix/daemon_host.h"

#include "platform/codepage.h"
#include "server/peer_log.h"
#include "server/texts.h"

namespace kadreld {

void DaemonHost::AddLogLine(const std::string& line) {
  std::lock_guard lock(mutex_);
  out_ << platform::AnsiToUtf8(log_.Add(line)) << '\n' << std::flush;
}

void DaemonHost::ShowExchangeFinished(const std::string& agentName) {
  // The name comes from the handheld: no control byte may break the line.
  AddLogLine(server::ExchangeFinishedText(server::PrintableLogText(agentName)));
}

void DaemonHost::Log(const char* utf8Text) { AddLogLine(platform::Utf8ToAnsi(utf8Text)); }

void DaemonHost::AppendLogTo(const std::string& path) {
  std::lock_guard lock(mutex_);
  log_.AppendTo(path);
}

}  // namespace kadreld
