#pragma once
// The elements of the uninstall record, one per change the installation
// made, as the text appended to `uninstallRecord`: empty elements with
// their attributes in a fixed order, nothing between elements. Attribute
// values and text are escaped, so that a path or name holding a character
// XML reserves still leaves a record that can be read back.
#include <string>

namespace installer {

std::string EscapeXmlText(const std::string& text);

std::string DirectoryDeletionElement(const std::string& path);
std::string FileDeletionElement(const std::string& path);
// A key below HKEY_LOCAL_MACHINE, its path starting with a backslash.
std::string RegistryKeyDeletionElement(const std::string& path);
std::string RemoveConduitElement(const std::string& conduitPath, const std::string& creatorID);
std::string UnRegisterDllElement(const std::string& dllPath);
std::string UnNotifyElement(const std::string& path);
std::string HotSyncPathElement(const std::string& folder);

}  // namespace installer
