#include "installer/uninstall_elements.h"

#include "platform/ascii_case.h"

namespace installer {

std::string EscapeXmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // As references, so that an attribute's value reads back with them
      // rather than with the blanks a parser makes of them.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

std::string Attribute(const char* name, const std::string& value) {
  // The leading space separates the attribute from what precedes it, so calls can be chained
  // directly.
  return std::string(" ") + name + "=\"" + EscapeXmlText(value) + "\"";
}

std::string Deletion(const char* type, const std::string& path) {
  return "<deletion" + Attribute("deletionType", type) + Attribute("deletionPath", path) + "/>";
}

}  // namespace

std::string UninstallRecordStart(const std::string& schemaLocation) {
  return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
         "<Uncorvane xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" +
         Attribute("xsi:noNamespaceSchemaLocation", schemaLocation) + ">";
}

std::string UninstallRecordEnd() { return "</Uncorvane>"; }

std::string DirectoryDeletionElement(const std::string& path) { return Deletion("Directory", path); }
std::string FileDeletionElement(const std::string& path) { return Deletion("File", path); }
std::string SharedFileDeletionElement(const std::string& path) {
  return "<deletion" + Attribute("deletionType", "File") + Attribute("deletionPath", path) +
         Attribute(kSharedFileAttribute, "true") + "/>";
}
std::string RegistryKeyDeletionElement(const std::string& path) { return Deletion("RegistryKey", path); }
std::string CurrentUserRegistryKeyDeletionElement(const std::string& path, const std::string& creatorID) {
  return "<deletion" + Attribute("deletionType", "RegistryKey") + Attribute("deletionPath", kCurrentUserKeyRoot + path) +
         Attribute("creatorID", creatorID) + "/>";
}

std::string RemoveConduitElement(const std::string& conduitPath, const std::string& creatorID) {
  return "<removeConduit" + Attribute("conduitPath", conduitPath) + Attribute("creatorID", creatorID) + "/>";
}

std::string UnRegisterDllElement(const std::string& dllPath) {
  return "<unRegisterDll" + Attribute("dllPath", dllPath) + "/>";
}

std::string UnNotifyElement(const std::string& path) { return "<unNotify" + Attribute("deletionPath", path) + "/>"; }

std::string HotSyncPathElement(const std::string& folder) {
  return "<hotSyncPath>" + EscapeXmlText(folder) + "</hotSyncPath>";
}

bool IsSharedFileDeletion(const XmlElement& element) {
  const std::string* type = element.Attribute("deletionType");
  const std::string* mark = element.Attribute(kSharedFileAttribute);
  return platform::EqualsIgnoringAsciiCase(element.name, "deletion") && type &&
         platform::EqualsIgnoringAsciiCase(*type, "File") && mark &&
         (platform::EqualsIgnoringAsciiCase(*mark, "true") || *mark == "1");
}

std::string RecordElementText(const XmlElement& element) {
  std::string text = "<" + element.name;
  for (const XmlAttribute& attribute : element.attributes) text += Attribute(attribute.name.c_str(), attribute.value);
  if (element.text.empty() && element.children.empty()) return text + "/>";
  text += ">";
  if (element.children.empty()) return text + EscapeXmlText(element.text) + "</" + element.name + ">";
  // The reader keeps an element's texts apart from its children: only an
  // element of texts alone keeps them.
  for (const XmlElement& child : element.children) text += RecordElementText(child);
  return text + "</" + element.name + ">";
}

}  // namespace installer
