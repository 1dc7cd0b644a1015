/*
 * Sets up the starting state of the installer and of a user, and writes the install log. StartLog
 * empties the log before writing its heading, so it has to run before WriteLog, whose lines
 * AppendLogLine adds at the end.
 */
#include "installer/corvane_types.h"

#include <fstream>

#include "installer/settings_host.h"
#include "installer/uninstall_elements.h"
#include "platform/exception.h"

TPalmInstaller::TPalmInstaller()
    : uninstallRecord(uninstallSchemaLocation),
      loadFolders(installer::HostMacroFolders()),
      programVersion(CORVANE_VERSION_TEXT) {}

TPalmInstaller::~TPalmInstaller() = default;

TInstallerUser::TInstallerUser(const THotSyncUser& user, const std::vector<TPalmInstallerFile>& files)
    : THotSyncUser(user), fileChoices(files.size(), -1), fileSlots(files.size(), -1) {
  // Both lists run parallel to `files` and start at -1; ungrouped flags {true, false} give choices
  // {1, -1}.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i].ungrouped) fileChoices[i] = 1;
}

// The file is opened for each line so that a run that ends abruptly leaves
// every line written so far.
void TPalmInstaller::StartLog() {
  if (!installerPath.empty()) programVersion = installer::ProgramFileVersion(installerPath);
  std::ofstream log(logPath, std::ios::binary | std::ios::trunc);
  log << "Beginning Install\r\n" << programVersion << "\r\n" << std::string(55, '_') << "\r\n";
  // A failed open also leaves the stream failed, so this one test covers opening, writing and
  // flushing.
  if (!log.flush()) throw Exception("Cannot create the install log " + logPath);
}

void TPalmInstaller::WriteLog(const std::string& line) {
  if (genDebugLog) installer::AppendLogLine(logPath, line);
}

void installer::AppendLogLine(const std::string& path, const std::string& line) {
  std::ofstream log(path, std::ios::binary | std::ios::app);
  log << line << "\r\n";
  if (!log.flush()) throw Exception("Cannot write to the install log " + path);
}
