#pragma once
// The Windows folder's "ventcond.ini" as one test sees it. On Linux the
// conduit looks in the folder named by VENTARA_WINDIR, which each test gets
// to itself. Under Wine it is the prefix's real Windows folder, shared by
// every process: a test holds a named mutex for its whole life, so that the
// tests that run the conduit take turns at that one file.
#include <string>

namespace conduit_test {

class SettingsFolder {
public:
  // Starts without a settings file. `privateFolder` serves on Linux.
  explicit SettingsFolder(const std::string& privateFolder);
  ~SettingsFolder();
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  void Write(const std::string& text) const;
  void Remove() const;
  const std::string& Path() const { return path_; }

private:
  std::string path_;
  void* turn_ = nullptr;  // the mutex on Windows
};

}  // namespace conduit_test
