/*
 * Looks things up in a parsed element tree and converts element text to booleans and integers. The
 * ReadNode functions combine both steps: NodeExists decides between the document and the fallback,
 * DirectChildText fetches the text, and BooleanValue or IntegerValue converts it or raises
 * Exception.
 */
#include "installer/xml_element.h"

#include <charconv>
#include <limits>

#include "platform/ascii_case.h"
#include "platform/exception.h"

namespace installer {

// The pointer leads into `children`, so it is valid only while that vector is left unchanged.
const XmlElement* XmlElement::Child(std::string_view childName) const {
  for (const XmlElement& child : children)
    if (child.name == childName) return &child;
  return nullptr;
}

const std::string* XmlElement::Attribute(std::string_view attributeName) const {
  for (const XmlAttribute& attribute : attributes)
    if (attribute.name == attributeName) return &attribute.value;
  return nullptr;
}

// The name of `node` itself is not compared. The recursion goes as deep as the tree does.
bool NodeExists(const XmlElement& node, std::string_view name) {
  for (const XmlElement& child : node.children) {
    if (NodeExists(child, name)) return true;
    if (child.name == name) return true;
  }
  return false;
}

std::string DirectChildText(const XmlElement& node, std::string_view name) {
  const XmlElement* child = node.Child(name);
  return child ? child->text : std::string();
}

std::string ReadNodeText(const XmlElement& node, std::string_view name, const std::string& fallback) {
  return NodeExists(node, name) ? DirectChildText(node, name) : fallback;
}

// The fallback covers only an absent name. An element that is present but empty, or found only
// deeper down, gives empty text and raises Exception; the same goes for ReadNodeInteger.
bool ReadNodeBoolean(const XmlElement& node, std::string_view name, bool fallback) {
  return NodeExists(node, name) ? BooleanValue(DirectChildText(node, name)) : fallback;
}

std::int32_t ReadNodeInteger(const XmlElement& node, std::string_view name, std::int32_t fallback) {
  return NodeExists(node, name) ? IntegerValue(DirectChildText(node, name)) : fallback;
}

namespace {

// Without the XML white space at both ends.
std::string_view WithoutXmlBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number with an optional sign, wholly digits otherwise.
bool ParseDecimal(const std::string& text, long long& value) {
  std::string_view digits = WithoutXmlBlanks(text);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Eighteen digits always fit in a long long, so the casts and the negation below cannot
  // overflow. Leading zeros count towards the limit.
  if (digits.empty() || digits.size() > 18) return false;
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // The `end` check refuses trailing characters, as in "12a". A second sign, as in "+-5", fails
  // too, because from_chars accepts no sign for an unsigned number.
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return true;
}

}  // namespace

bool BooleanValue(const std::string& text) {
  const std::string value(WithoutXmlBlanks(text));
  if (platform::EqualsIgnoringAsciiCase(value, "true")) return true;
  if (platform::EqualsIgnoringAsciiCase(value, "false")) return false;
  long long number = 0;
  if (ParseDecimal(text, number)) return number != 0;
  throw Exception("\"" + text + "\" is not a valid boolean value");
}

std::int32_t IntegerValue(const std::string& text) {
  long long number = 0;
  // The range is checked apart from the parsing: "2147483648" parses, but is one above the largest
  // 32-bit value and raises.
  if (!ParseDecimal(text, number) || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    throw Exception("\"" + text + "\" is not a valid integer value");
  return static_cast<std::int32_t>(number);
}

}  // namespace installer
