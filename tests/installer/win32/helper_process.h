#pragma once
// The installer tests' own helper program (install_test_helper.exe) and the
// Windows objects the tests meet it through.
#include <windows.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"

namespace install_testing {

// Beside the running test.
std::string HelperPath();
std::string VersionSamplePath();       // version 1.2.3.5
std::string OlderVersionSamplePath();  // the same library, 1.2.3.3

// A named event of this process's own, unique per object.
class NamedEvent {
public:
  NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;
  ~NamedEvent();
  const std::string& Name() const { return name_; }
  // True when it was set within the time.
  bool WaitSet(DWORD milliseconds = 60000) const;
  void Set() const;
  HANDLE Handle() const { return handle_; }

private:
  std::string name_;
  HANDLE handle_ = nullptr;
};

// A post-install program (the helper, to be copied into the source folder
// as `fileName`) that makes and holds `file`, sets `ready` once it runs and
// ends when `release` is set: a run that waits for it waits until then.
TPalmInstallerFile HoldingPostInstallProgram(const std::string& fileName, const std::string& file,
                                             const NamedEvent& ready, const NamedEvent& release);

// Another process holding a file open (readers welcome) until Release().
class FileHolder {
public:
  explicit FileHolder(const std::string& path);
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  ~FileHolder();
  // Lets go of the file and waits for the process to end; its exit code.
  DWORD Release();

private:
  NamedEvent ready_, release_;
  HANDLE process_ = nullptr;
};

// Held for the whole of a test that schedules work for the next restart:
// the pending list is one registry value that each change rewrites whole.
class PendingRenamesLock {
public:
  PendingRenamesLock();
  PendingRenamesLock(const PendingRenamesLock&) = delete;
  PendingRenamesLock& operator=(const PendingRenamesLock&) = delete;
  ~PendingRenamesLock();

private:
  HANDLE mutex_;
};

// The moves and deletions Windows will make at the next restart, as pairs
// (from, to) with the "\??\" prefix and a "!" (replace) mark removed; `to`
// is empty for a deletion.
struct PendingRename {
  std::string from, to;
};
std::vector<PendingRename> PendingRenames();
// Takes the entries whose `from` is `path` (any letter case) off the list.
void ForgetPendingRenames(const std::string& path);

}  // namespace install_testing
