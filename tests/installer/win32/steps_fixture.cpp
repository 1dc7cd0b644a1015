#include "tests/installer/win32/steps_fixture.h"

#include <cstring>
#include <stdexcept>

#include "platform/environment.h"
#include "tests/support/file_bytes.h"

namespace install_testing {

namespace {

// On success the call returns the length without the terminator, and for a buffer too small the
// size it needs, so n >= sizeof value means nothing usable was read. A variable set to an empty
// text also returns 0 and counts as absent.
std::optional<std::string> Environment(const char* name) {
  char value[32768];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  if (n == 0 || n >= sizeof value) return std::nullopt;
  return std::string(value, n);
}

void Restore(const char* name, const std::optional<std::string>& value) {
  // A null value deletes the variable, so one that was absent before is absent again and not left
  // empty.
  SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
}

}  // namespace

// The old values are read in the initializers, before the body overwrites them. The result of
// CreateDirectoryA is ignored, so a folder that already exists will do; the destructor leaves the
// folder in place.
TemporaryFolderRedirect::TemporaryFolderRedirect(const std::string& folder)
    : tmp_(Environment("TMP")), temp_(Environment("TEMP")) {
  CreateDirectoryA(folder.c_str(), nullptr);
  SetEnvironmentVariableA("TMP", folder.c_str());
  SetEnvironmentVariableA("TEMP", folder.c_str());
}

TemporaryFolderRedirect::~TemporaryFolderRedirect() {
  Restore("TMP", tmp_);
  Restore("TEMP", temp_);
}

void LogTo(TPalmInstaller& in, const std::string& folder) {
  in.genDebugLog = true;
  in.logPath = folder + "\\install.log";
  in.StartLog();
}

std::vector<std::string> LogEntries(const TPalmInstaller& in) {
  std::vector<std::string> lines = testing_support::ReadLines(in.logPath);
  // Guards the erase below, which would run past the end with fewer than three lines. Exactly
  // three lines give an empty result: a log without entries yet.
  if (lines.size() < 3) throw std::runtime_error("the install log has no opening lines");
  lines.erase(lines.begin(), lines.begin() + 3);
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

std::optional<std::string> RegistryText(HKEY root, const std::string& key, const std::string& name) {
  char value[4096];
  DWORD size = sizeof value, type = 0;
  if (RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, &type, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The size returned counts the terminator, so "abc" comes back as 4 and is cut to 3 characters
  // here.
  return std::string(value, strnlen(value, size));
}

std::optional<DWORD> RegistryNumber(HKEY root, const std::string& key, const std::string& name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

StandInDesktop::StandInDesktop(const std::string& hotSyncFolder, palm_desktop::Variant variant)
    : folder_(hotSyncFolder) {
  static int counter = 0;
  // Each object gets a state key of its own: the second one in process 1200 uses the default key
  // followed by \steps-1200-2. The variable is set before SetUp is called.
  platform::SetEnvironment(palm_desktop::kStateKeyVariable,
                           std::string(palm_desktop::kDefaultStateKey) + "\\steps-" +
                               std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
  palm_desktop::SetupOptions options;
  options.hotSyncFolder = hotSyncFolder;
  options.buildFolder = palm_desktop::ProgramFolder();
  options.variant = variant;
  palm_desktop::SetUp(options);
}

StandInDesktop::~StandInDesktop() {
  // The conduits go one by one because their list is shared with other processes. The variable is
  // unset last, so that both removals still run with it set.
  for (palm_desktop::CreatorId creator : creators_) palm_desktop::RemoveConduit(creator);
  palm_desktop::RemoveDesktop();
  platform::UnsetEnvironment(palm_desktop::kStateKeyVariable);
}

std::string StandInDesktop::RegisterConduit(const std::string& conduitPath) {
  // 's' and three letters from the process number and a count: the conduit
  // list is shared by every test process of the prefix.
  unsigned n = static_cast<unsigned>(GetCurrentProcessId()) * 5 + static_cast<unsigned>(creators_.size());
  std::string text = "s";
  // Writes n in base 26, lowest digit first. Process 1200 with no conduit yet has n = 6000, which
  // gives 20, 22 and 8, so "suwi". The factor 5 leaves five numbers to a process before the next
  // process number's begin.
  for (int i = 0; i < 3; ++i, n /= 26) text += static_cast<char>('a' + n % 26);
  const palm_desktop::CreatorId creator = palm_desktop::CreatorFromText(text);
  palm_desktop::RemoveConduit(creator);  // left by a crashed run of this number
  // Noted before the registration is tried, so that the destructor also removes a conduit left
  // half registered when this method throws.
  creators_.push_back(creator);
  HMODULE condMgr = LoadLibraryA((folder_ + "\\CondMgr.dll").c_str());
  if (!condMgr) throw std::runtime_error("cannot load CondMgr.dll from " + folder_);
  const auto install = reinterpret_cast<palm_desktop::CmInstallCreatorCall>(
      reinterpret_cast<void*>(GetProcAddress(condMgr, "CmInstallCreator")));
  const auto setName = reinterpret_cast<palm_desktop::CmSetCreatorTextCall>(
      reinterpret_cast<void*>(GetProcAddress(condMgr, "CmSetCreatorName")));
  // The order matters: neither function is called unless both were found, and the name is set only
  // on a creator that was installed. The outcome is kept in a flag so that the library is freed
  // before anything is thrown.
  const bool registered = install && setName && install(creator, 1) == palm_desktop::kOk &&
                          setName(creator, conduitPath.c_str()) == palm_desktop::kOk;
  FreeLibrary(condMgr);
  const std::optional<palm_desktop::Conduit> conduit = palm_desktop::FindConduit(creator);
  if (!registered || !conduit) throw std::runtime_error("cannot register the conduit " + conduitPath);
  return conduit->key;
}

void CopyProgram(const std::string& source, const std::string& target) {
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + source + " to " + target);
}

}  // namespace install_testing
