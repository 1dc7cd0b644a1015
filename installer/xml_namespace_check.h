#pragma once
// The one rule both XML engines are held to for namespace declarations. A
// namespace name is a URI reference, so "<", "&" and the tab and line breaks
// never belong in one; the engines disagree on them all the same (libxml2
// reads "&amp;" there as the five characters "&#38;", writes "<" and line
// breaks back unescaped, which makes a file that does not load again, or
// loads with other characters). A document declaring such a namespace is
// therefore refused as malformed, when it is read and before it is saved, on
// every system alike.
#include "installer/xml_element.h"

namespace installer {

// Raises ESettingsError naming the declaration when an element of the tree
// under `root` (the root included) declares a namespace whose name holds one
// of those characters.
void RefuseUnsafeNamespaceNames(const XmlElement& root);

}  // namespace installer
