/*
 * Walks an element tree and raises ESettingsError at the first namespace declaration whose value
 * holds a forbidden character.
 */
#include "installer/xml_namespace_check.h"

#include <string_view>
#include <vector>

#include "installer/settings_errors.h"

namespace installer {

namespace {

// Matches the default declaration and prefixed ones; a name such as "xmlnsfoo" is an ordinary
// attribute, whose value is not checked.
bool IsNamespaceDeclaration(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

}  // namespace

void RefuseUnsafeNamespaceNames(const XmlElement& root) {
  // Iterative, as the tree may be as deep as the engines allow.
  std::vector<const XmlElement*> pending{&root};
  while (!pending.empty()) {
    const XmlElement* element = pending.back();
    pending.pop_back();
    for (const XmlAttribute& attribute : element->attributes) {
      if (!IsNamespaceDeclaration(attribute.name)) continue;
      if (attribute.value.find_first_of("<&\t\r\n") != std::string::npos)
        throw ESettingsError("the namespace declaration " + attribute.name + " of element " + element->name +
                             " holds a character no namespace name may hold (<, &, tab or line break)");
    }
    // The last child pushed is visited first, so among several bad declarations the one reported
    // need not be the first in the document.
    for (const XmlElement& child : element->children) pending.push_back(&child);
  }
}

}  // namespace installer
