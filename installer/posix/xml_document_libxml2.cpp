// libxml2 behind the settings documents on Linux, so that the loaders are
// tested and fuzzed natively over the same element tree as on Windows.
#include "installer/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "installer/settings_errors.h"
#include "installer/xml_namespace_check.h"
#include "platform/codepage.h"

namespace installer {

namespace {

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsXmlBlank(text[begin])) ++begin;
  while (end > begin && IsXmlBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void CollectText(const xmlNode* node, std::string& out) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      if (child->content) out += reinterpret_cast<const char*>(child->content);
    } else if (child->type == XML_ELEMENT_NODE) {
      CollectText(child, out);
    }
  }
}

std::string QualifiedName(const xmlNs* ns, const xmlChar* name) {
  std::string qualified;
  if (ns && ns->prefix) qualified = reinterpret_cast<const char*>(ns->prefix) + std::string(":");
  return qualified + reinterpret_cast<const char*>(name);
}

// Namespace declarations first, as MSXML lists them for the record's root.
void CollectAttributes(const xmlNode* node, std::vector<XmlAttribute>& out) {
  for (const xmlNs* ns = node->nsDef; ns; ns = ns->next) {
    std::string name = ns->prefix ? "xmlns:" + std::string(reinterpret_cast<const char*>(ns->prefix)) : "xmlns";
    out.push_back({platform::Utf8ToAnsi(name),
                   platform::Utf8ToAnsi(ns->href ? reinterpret_cast<const char*>(ns->href) : "")});
  }
  for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
    std::string value;
    for (const xmlNode* piece = attribute->children; piece; piece = piece->next)
      if (piece->content) value += reinterpret_cast<const char*>(piece->content);
    out.push_back({platform::Utf8ToAnsi(QualifiedName(attribute->ns, attribute->name)), platform::Utf8ToAnsi(value)});
  }
}

// Iterative over the depth so that a deeply nested document cannot exhaust
// the stack; libxml2 itself refuses nesting beyond its own limit.
XmlElement Convert(const xmlNode* root) {
  struct Frame {
    const xmlNode* node;
    XmlElement* element;
  };
  XmlElement top;
  std::vector<Frame> pending{{root, &top}};
  while (!pending.empty()) {
    const Frame frame = pending.back();
    pending.pop_back();
    frame.element->name = platform::Utf8ToAnsi(reinterpret_cast<const char*>(frame.node->name));
    std::string utf8;
    CollectText(frame.node, utf8);
    frame.element->text = platform::Utf8ToAnsi(utf8);
    CollectAttributes(frame.node, frame.element->attributes);
    for (const xmlNode* child = frame.node->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) frame.element->children.emplace_back();
    std::size_t i = 0;
    for (const xmlNode* child = frame.node->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) pending.push_back({child, &frame.element->children[i++]});
  }
  return top;
}

}  // namespace

std::string LastErrorReason(const char* fallback) {
  std::string reason = fallback;
  if (const xmlError* error = xmlGetLastError(); error && error->message) {
    reason = Trimmed(error->message);
    if (error->line > 0)
      reason += " (line " + std::to_string(error->line) + ", column " + std::to_string(error->int2) + ")";
  }
  return platform::Utf8ToAnsi(reason);
}

XmlElement LoadXmlDocument(const std::string& path) {
  // The file must open before the parser is asked: the parser reports a
  // missing file and a malformed one alike.
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    throw EXMLEngineError("unable to load xml file");
  }
  xmlResetLastError();
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) throw ESettingsError(LastErrorReason("the document has no root element"));
  XmlElement top = Convert(root);
  RefuseUnsafeNamespaceNames(top);
  return top;
}

void SaveXmlDocumentUtf16(const std::string& text, const std::string& path) {
  // The text is handed over as UTF-8 and read as such, whatever its
  // declaration says; the saved file then carries the UTF-16 declaration.
  const std::string utf8 = platform::AnsiToUtf8(text);
  xmlResetLastError();
  std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "record.xml", "UTF-8",
                                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc || !xmlDocGetRootElement(doc.get()))
    throw ESettingsError(LastErrorReason("the document has no root element"));
  // libxml2 would write such a declaration so that it does not read back.
  RefuseUnsafeNamespaceNames(Convert(xmlDocGetRootElement(doc.get())));
  // The saved declaration is always version 1.0, as on Windows: a version
  // the text declared (a long "1.0111...") is written back in a form
  // libxml2 then refuses to read.
  xmlFree(const_cast<xmlChar*>(doc->version));
  doc->version = xmlStrdup(reinterpret_cast<const xmlChar*>("1.0"));
  // The file is opened here, so that its failure carries the system's
  // reason rather than a line libxml2 prints by itself.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw EXMLEngineError("unable to save xml file " + path + ": " + std::strerror(errno));
  xmlCharEncodingHandler* utf16 = xmlFindCharEncodingHandler("UTF-16");
  xmlOutputBuffer* out = utf16 ? xmlOutputBufferCreateFile(file, utf16) : nullptr;
  const int written = out ? xmlSaveFileTo(out, doc.get(), "UTF-16") : -1;  // frees `out`
  const bool closed = std::fclose(file) == 0;
  if (written < 0 || !closed) {
    std::remove(path.c_str());
    throw EXMLEngineError("unable to save xml file " + path);
  }
}

}  // namespace installer
