#include "server/posix/daemon_host.h"

#include "platform/codepage.h"
#include "server/peer_log.h"

namespace kadreld {

void DaemonHost::AddLogLine(const std::string& line) {
  std::lock_guard lock(mutex_);
  out_ << platform::AnsiToUtf8(log_.Add(line)) << '\n' << std::flush;
}

void DaemonHost::ShowExchangeFinished(const std::string& agentName) {
  static const std::string before = platform::Utf8ToAnsi("Агент ");
  static const std::string after = platform::Utf8ToAnsi(" - обмен данными закончен.");
  // The name comes from the handheld: no control byte may break the line.
  AddLogLine(before + server::PrintableLogText(agentName) + after);
}

void DaemonHost::Log(const char* utf8Text) { AddLogLine(platform::Utf8ToAnsi(utf8Text)); }

void DaemonHost::AppendLogTo(const std::string& path) {
  std::lock_guard lock(mutex_);
  log_.AppendTo(path);
}

}  // namespace kadreld
