#pragma once
// Reading one element of the settings document into its model object. Each
// reader wraps its failures in an Exception whose message is its own
// prefix followed by the inner message ("Error loading File Groups from XML
// Node: " ...); the shortcut reader adds none. LoadSettings wraps them all
// once more.
#include <string>
#include <string_view>

#include "installer/corvane_types.h"
#include "installer/xml_element.h"

namespace installer {

TFileGroup ReadFileGroup(const XmlElement& element);
TRegChanges ReadRegChanges(const XmlElement& element);
TConduitSettings ReadConduitSettings(const XmlElement& element);
TShortcutSettings ReadShortcutSettings(const std::string& defaultName, const XmlElement& element);

// An `installationFile` element. `sourceFolder` resolves its file name;
// with `appendSize` the size of an existing file goes after the description
// (with `decimalSeparator`).
TPalmInstallerFile ReadInstallationFile(const XmlElement& element, const std::string& sourceFolder, bool appendSize,
                                        std::string_view decimalSeparator);

// The child of that name to read a container's values from: the direct one,
// or an empty element when the name occurs only deeper.
const XmlElement& ContainerChild(const XmlElement& parent, std::string_view name);

}  // namespace installer
