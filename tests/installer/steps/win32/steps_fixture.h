#pragma once
// What the tests of the installation's closing steps share: an installer
// model whose install log goes to a test folder, a process-wide temporary
// folder of the test's own (the steps put their short-lived files there,
// and tests run in parallel), and registry reading.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "tests/support/temp_dir.h"

namespace install_testing {

// Sends this process's temporary files to `folder` while it lives.
class TemporaryFolderRedirect {
public:
  explicit TemporaryFolderRedirect(const std::string& folder);
  TemporaryFolderRedirect(const TemporaryFolderRedirect&) = delete;
  TemporaryFolderRedirect& operator=(const TemporaryFolderRedirect&) = delete;
  ~TemporaryFolderRedirect();

private:
  std::optional<std::string> tmp_, temp_;
};

// A model with its install log in `folder` ("install.log"), written.
void LogTo(TPalmInstaller& in, const std::string& folder);
// The log's lines after its three opening lines.
std::vector<std::string> LogEntries(const TPalmInstaller& in);

// A string or DWORD value; nothing when the key or value is missing or of
// another type.
std::optional<std::string> RegistryText(HKEY root, const std::string& key, const std::string& name);
std::optional<DWORD> RegistryNumber(HKEY root, const std::string& key, const std::string& name);

// A copy of a program of the tests' build under another name.
void CopyProgram(const std::string& source, const std::string& target);

}  // namespace install_testing
