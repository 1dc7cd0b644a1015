#include "tests/installer/win32/helper_process.h"

#include <atomic>
#include <stdexcept>

#include "platform/shared_library.h"
#include "tests/support/file_bytes.h"
#include "tools/program_driver/command_line.h"
#include "win32_kit/registry_key.h"

namespace install_testing {

namespace {

constexpr const char* kSessionManager = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPending = "PendingFileRenameOperations";

std::string Plain(std::string path) {
  if (path.rfind("!", 0) == 0) path.erase(0, 1);
  if (path.rfind("\\??\\", 0) == 0) path.erase(0, 4);
  return path;
}

bool SamePath(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

std::vector<std::string> ReadMultiString() {
  std::vector<std::string> items;
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, kSessionManager, KEY_QUERY_VALUE);
  if (!key) return items;
  DWORD size = 0, type = 0;
  if (RegQueryValueExA(key.Get(), kPending, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
    std::string bytes(size, '\0');
    if (RegQueryValueExA(key.Get(), kPending, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
        ERROR_SUCCESS) {
      bytes.resize(size);
      // Strings end with a zero; the list ends with an empty one, which a
      // pair's empty target must not be taken for: the list is read in
      // pairs up to its end.
      std::size_t at = 0;
      while (at < bytes.size()) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) break;
        items.push_back(bytes.substr(at, end - at));
        at = end + 1;
      }
    }
  }
  if (items.size() % 2 == 1 && items.back().empty()) items.pop_back();
  return items;
}

}  // namespace

std::string HelperPath() { return platform::ProgramFolder() + "install_test_helper.exe"; }
std::string VersionSamplePath() { return platform::ProgramFolder() + "version_sample.dll"; }
std::string OlderVersionSamplePath() { return platform::ProgramFolder() + "version_sample_older.dll"; }

NamedEvent::NamedEvent() {
  static std::atomic<int> counter{0};
  name_ = "VentaraInstallTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
  // A manual-reset event, not set at first: once set it stays set, so a wait that begins after
  // Set() still succeeds.
  handle_ = CreateEventA(nullptr, TRUE, FALSE, name_.c_str());
  if (!handle_) throw std::runtime_error("cannot make event " + name_);
}

NamedEvent::~NamedEvent() { CloseHandle(handle_); }
bool NamedEvent::WaitSet(DWORD milliseconds) const { return WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0; }
void NamedEvent::Set() const { SetEvent(handle_); }

TPalmInstallerFile HoldingPostInstallProgram(const std::string& fileName, const std::string& file,
                                             const NamedEvent& ready, const NamedEvent& release) {
  testing_support::WriteBytes(file, "held");
  TPalmInstallerFile program;
  program.fileName = fileName;
  program.executeOnly = true;
  program.executeAfterInstallation = true;
  program.executeParameters = "hold \"" + file + "\" " + ready.Name() + " " + release.Name();
  return program;
}

FileHolder::FileHolder(const std::string& path) {
  std::string line = program_driver::CommandLine({HelperPath(), "hold", path, ready_.Name(), release_.Name()});
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
    throw std::runtime_error("cannot start the file holder");
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  // Ready, or ended without holding the file.
  HANDLE either[] = {ready_.Handle(), process_};
  const DWORD woken = WaitForMultipleObjects(2, either, FALSE, 60000);
  if (woken != WAIT_OBJECT_0) throw std::runtime_error("the file holder did not open " + path);
}

FileHolder::~FileHolder() { Release(); }

// The first call does the work and clears `process_`, so a later one, such as the destructor's,
// returns 0 without waiting. A helper still running after the minute gives STILL_ACTIVE as its
// code.
DWORD FileHolder::Release() {
  if (!process_) return 0;
  release_.Set();
  WaitForSingleObject(process_, 60000);
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  CloseHandle(process_);
  process_ = nullptr;
  return code;
}

PendingRenamesLock::PendingRenamesLock() : mutex_(CreateMutexA(nullptr, FALSE, "VentaraInstallTestPendingRenames")) {
  // The mutex is created unowned, and this wait takes it. Its name is shared, so test processes
  // running side by side take turns; the thread that took it must also release it.
  WaitForSingleObject(mutex_, INFINITE);
}

PendingRenamesLock::~PendingRenamesLock() {
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

std::vector<PendingRename> PendingRenames() {
  const std::vector<std::string> items = ReadMultiString();
  std::vector<PendingRename> renames;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) renames.push_back({Plain(items[i]), Plain(items[i + 1])});
  return renames;
}

void ForgetPendingRenames(const std::string& path) {
  const std::vector<std::string> items = ReadMultiString();
  std::string kept;
  bool changed = false;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    if (SamePath(Plain(items[i]), path)) {
      changed = true;
      continue;
    }
    kept += items[i] + '\0' + items[i + 1] + '\0';
  }
  if (!changed) return;
  kept += '\0';
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, kSessionManager, KEY_SET_VALUE);
  if (!key) return;
  if (kept.size() == 1)
    RegDeleteValueA(key.Get(), kPending);
  else
    RegSetValueExA(key.Get(), kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                   static_cast<DWORD>(kept.size()));
}

}  // namespace install_testing
