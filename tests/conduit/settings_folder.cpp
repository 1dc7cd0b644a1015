/*
 * Gives one test control of the settings file the conduit reads: through a named mutex and the
 * real Windows folder on Windows, through an environment variable naming a private folder
 * elsewhere.
 */
#include "tests/conduit/settings_folder.h"

#include <stdexcept>

#include "conduit/conduit_settings.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "tests/support/file_bytes.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace conduit_test {

#ifdef _WIN32

SettingsFolder::SettingsFolder(const std::string&) {
  turn_ = CreateMutexA(nullptr, FALSE, "ventara-conduit-tests-ventcond-ini");
  if (!turn_) throw std::runtime_error("cannot create the settings file mutex");
  const DWORD waited = WaitForSingleObject(turn_, INFINITE);
  // WAIT_ABANDONED also grants ownership: a test process that died holding the mutex may have left
  // its settings file behind, which the Remove below clears.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
    throw std::runtime_error("cannot wait for the settings file");
  char windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
  path_ = std::string(windows, length) + "\\" + conduit::kSettingsFileName;
  Remove();
}

SettingsFolder::~SettingsFolder() {
  // The file goes while the mutex is still held; deleted after the release, it could be the one
  // the next test has just written.
  Remove();
  ReleaseMutex(turn_);
  CloseHandle(turn_);
}

#else

SettingsFolder::SettingsFolder(const std::string& privateFolder) {
  platform::MakeDirectory(privateFolder);
  platform::SetEnvironment(conduit::kWindowsFolderVariable, privateFolder);
  path_ = privateFolder + "/" + conduit::kSettingsFileName;
}

SettingsFolder::~SettingsFolder() { platform::UnsetEnvironment(conduit::kWindowsFolderVariable); }

#endif

void SettingsFolder::Write(const std::string& text) const { testing_support::WriteBytes(path_, text); }

void SettingsFolder::Remove() const { platform::RemoveFile(path_); }

}  // namespace conduit_test
