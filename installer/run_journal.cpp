#include "installer/run_journal.h"

#include "installer/uninstall_elements.h"

namespace installer {

namespace {

std::string Attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + EscapeXmlText(value) + "\"";
}

}  // namespace

std::string RunJournalStart(const std::string& encoding, const std::string& productName) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><" + kRunJournalRoot +
         Attribute("product", productName) + ">";
}
std::string RunJournalEnd() { return std::string("</") + kRunJournalRoot + ">"; }

std::string KeptFileElement(const std::string& path, const std::string& kept, unsigned long attributes) {
  return "<keptFile" + Attribute("path", path) + Attribute("kept", kept) +
         Attribute("attributes", std::to_string(attributes)) + "/>";
}

std::string KeptValueElement(const std::string& root, const std::string& key, const std::string& name, bool existed,
                             unsigned long type, const std::string& hexData) {
  std::string element = "<keptValue" + Attribute("root", root) + Attribute("key", key) + Attribute("name", name);
  if (existed) element += Attribute("type", std::to_string(type)) + Attribute("data", hexData);
  return element + Attribute("existed", existed ? "1" : "0") + "/>";
}

std::string KeptKeyStartElement(const std::string& root, const std::string& key, bool existed) {
  return "<keptKey" + Attribute("root", root) + Attribute("key", key) + Attribute("existed", existed ? "1" : "0") + ">";
}

std::string KeptKeyValueElement(const std::string& name, unsigned long type, const std::string& hexData) {
  return "<value" + Attribute("name", name) + Attribute("type", std::to_string(type)) + Attribute("data", hexData) +
         "/>";
}

std::string KeptKeyEndElement() { return "</keptKey>"; }

std::string NotUndoneElement(const std::string& text) { return "<notUndone" + Attribute("text", text) + "/>"; }

std::string ToHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FromHex(const std::string& hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) continue;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace installer
