#include "tests/installer/steps/win32/steps_fixture.h"

#include <cstring>
#include <stdexcept>

#include "tests/support/file_bytes.h"

namespace install_testing {

namespace {

std::optional<std::string> Environment(const char* name) {
  char value[32768];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  if (n == 0 || n >= sizeof value) return std::nullopt;
  return std::string(value, n);
}

void Restore(const char* name, const std::optional<std::string>& value) {
  SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
}

}  // namespace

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
  return std::string(value, strnlen(value, size));
}

std::optional<DWORD> RegistryNumber(HKEY root, const std::string& key, const std::string& name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void CopyProgram(const std::string& source, const std::string& target) {
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + source + " to " + target);
}

}  // namespace install_testing
