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

}  // namespace testing_support
