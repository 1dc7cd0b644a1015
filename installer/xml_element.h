#pragma once
// A document as the loaders see it: elements with a name, their text,
// their attributes and their child elements, nothing else (comments and
// processing instructions are never read). The settings loaders read
// elements and texts only; the uninstall record keeps its values in
// attributes. The XML engine is used only to parse the file into this tree
// (xml_document.h), so every reading rule below is the same over MSXML and
// over libxml2.
//
// Names and texts are in the ANSI code page, as every other text of the
// installer; the engine's own encoding handling decides how the file's bytes
// become characters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct XmlAttribute {
  std::string name;  // as written, with its prefix: "xsi:noNamespaceSchemaLocation"
  std::string value;
};

class XmlElement {
public:
  std::string name;
  // Every text and CDATA piece below the element in document order, taken
  // as it stands: "<a> x </a>" reads " x ".
  std::string text;
  std::vector<XmlElement> children;
  // In document order; namespace declarations ("xmlns:xsi") come first.
  std::vector<XmlAttribute> attributes;

  // The first direct child of that name, or nullptr.
  const XmlElement* Child(std::string_view childName) const;
  // The value of the attribute of that name (exact), or nullptr.
  const std::string* Attribute(std::string_view attributeName) const;
};

// The lookups every loader uses. Names compare exactly, letter case included.

// True when an element of that name occurs anywhere below `node`: for each
// child in turn its own descendants are searched first, then its name.
bool NodeExists(const XmlElement& node, std::string_view name);

// The text of the direct child, empty when there is none (a required value
// that is missing reads as empty text).
std::string DirectChildText(const XmlElement& node, std::string_view name);

// With a default: when NodeExists finds the name, the direct child's value
// (an element found only deeper counts as an empty direct child), otherwise
// the default.
std::string ReadNodeText(const XmlElement& node, std::string_view name, const std::string& fallback);
bool ReadNodeBoolean(const XmlElement& node, std::string_view name, bool fallback);
std::int32_t ReadNodeInteger(const XmlElement& node, std::string_view name, std::int32_t fallback);

// The value kinds. A boolean is "true" or "false" in any letter case, or a
// decimal number (0 false, anything else true); an integer is a decimal
// number that fits in 32 bits; XML white space around either is not part of
// the value ("<silentMode>\n  true\n</silentMode>"). Anything else, the empty
// text included, raises Exception naming the text.
bool BooleanValue(const std::string& text);
std::int32_t IntegerValue(const std::string& text);

}  // namespace installer
