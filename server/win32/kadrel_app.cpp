/*
 * Puts the settings and log file paths together from the program's folder and starts the main
 * window with them.
 */
#include "server/win32/kadrel_app.h"

#include "platform/path.h"
#include "server/log/run_log.h"
#include "server/settings/server_settings.h"

namespace kadrel {

namespace {

KadrelFiles FilesIn(const std::string& folder) {
  const std::string base = platform::WithTrailingSeparator(folder);
  return {base + server::kSettingsFileName, base + server::kLogFileName};
}

}  // namespace

// window_ keeps references to the host and the server, so both are declared before it.
KadrelApp::KadrelApp(const std::string& programFolder) : window_(FilesIn(programFolder), windowHost_, server_) {}

bool KadrelApp::Start(int show) { return window_.Create(show); }

}  // namespace kadrel
