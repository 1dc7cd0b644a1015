#pragma once
// What an installation leaves where a user meets it, read as Windows reads
// it: a registry value, and a shortcut file as the shell reads it. Texts in
// the ANSI code page.
#include <windows.h>

#include <optional>
#include <string>

namespace testing_support {

// A string value as it is, a number in decimal; nothing when the key or
// the value is missing.
std::optional<std::string> RegistryText(HKEY root, const std::string& path, const char* name);

struct ShellLink {
  std::string path, arguments, workingFolder;
};

// Through the shell's own link object (COM must be started on the thread);
// nothing when the file cannot be loaded.
std::optional<ShellLink> ReadShellLink(const std::string& file);

// The programs list's keys and the shared-file counts, below HKLM.
inline constexpr char kUninstallKeys[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Takes away the installer's copy in the system folder (`fileName`) and its
// shared count: a removal cannot delete its own running copy, which would
// otherwise wait for a restart the prefix never has.
void RemoveInstallerCopy(const std::string& fileName);

}  // namespace testing_support
