#include "installer/settings_checks.h"

#include "platform/exception.h"

namespace installer {

std::string ProductNameFault(std::string_view name) {
  if (name.size() > kMaxProductNameLength)
    return "it is " + std::to_string(name.size()) + " characters long, at most " +
           std::to_string(kMaxProductNameLength) + " are allowed";
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return "it holds a control character";
    if (std::string_view("\\/:*?<>|\"").find(c) != std::string_view::npos)
      return std::string("it holds the character ") + c + ", which a file name cannot hold";
  }
  if (!name.empty() && (name.back() == ' ' || name.back() == '.'))
    return "it ends with a blank or a full stop, which a file name cannot end with";
  return "";
}

bool IsFullWindowsPath(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':' && separator(path[2]))
    return true;
  return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

bool NamesRunTimeFolder(std::string_view destination) {
  return ContainsIgnoringCase(destination, "$USERINSTALLDIR") || ContainsIgnoringCase(destination, "$HOTSYNCDIR") ||
         ContainsIgnoringCase(destination, "$PALMUSERDIR");
}

void CheckDestination(const std::string& fileName, const std::string& destination, const MacroFolders& folders) {
  if (IsPalmDeviceDestination(destination)) return;
  const std::string named = "The destination of installation file \"" + fileName + "\"";
  if (destination.empty()) throw Exception(named + " is empty");
  std::string expanded = ExpandMacros(destination, MacroContext::InstalledPath, folders);
  // Each user's Palm folder is a full path below the Palm Desktop's root.
  const std::string checked = ReplaceIgnoringCase(expanded, "$PALMUSERDIR", "C:\\");
  if (IsFullWindowsPath(checked)) return;
  std::string message = named + ", \"" + destination + "\", is not a full path";
  if (expanded != destination) message += " (it expands to \"" + expanded + "\")";
  throw Exception(message);
}

}  // namespace installer
