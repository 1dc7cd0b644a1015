// MSXML through COM behind the settings documents on Windows: the parser
// the platform provides, which reads the document's declared encoding.
#include "installer/xml_document.h"

#include <windows.h>
#include <msxml2.h>
#include <objbase.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <string>
#include <vector>

#include "installer/settings_errors.h"
#include "installer/xml_namespace_check.h"
#include "platform/wide_text.h"
#include "win32_kit/com_ptr.h"

namespace installer {

namespace {

using win32_kit::ComPtr;
using win32_kit::ComScope;

// Holds one BSTR and frees it when it goes out of scope. Out() gives a COM call the address to
// fill and does not free a string already held, so each instance takes at most one result.
class Bstr {
public:
  Bstr() = default;
  explicit Bstr(const std::wstring& text) : b_(SysAllocString(text.c_str())) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b_); }
  BSTR* Out() { return &b_; }
  BSTR Get() const { return b_; }

private:
  BSTR b_ = nullptr;
};

// A null BSTR is a valid empty string, hence the test. The length comes from the BSTR itself, so
// text with a null character inside is not cut short.
std::string WideToAnsi(BSTR text) { return text ? platform::Ansi({text, SysStringLen(text)}) : std::string(); }

bool IsXmlBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Text made up only of blanks moves `begin` up to `end` and comes back empty. The second loop
// stops at `begin`, so the length cannot go below zero.
std::wstring Trimmed(const std::wstring& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsXmlBlank(text[begin])) ++begin;
  while (end > begin && IsXmlBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

[[noreturn]] void EngineFailure() { throw EXMLEngineError("unable to load xml file"); }

// Takes the first of the two MSXML versions that is registered and can be created, and gives false
// when neither is. COM must already be running on this thread, so callers open their ComScope
// first.
bool CreateDocument(ComPtr<IXMLDOMDocument>& doc) {
  for (const wchar_t* progId : {L"Msxml2.DOMDocument.6.0", L"Msxml2.DOMDocument.3.0"}) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid))) continue;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                   doc.OutUntyped())))
      return true;
  }
  return false;
}

// A node without an attribute map simply adds nothing. Once there is a map, any failure throws,
// because a list with gaps would look like a complete element.
void CollectAttributes(IXMLDOMNode* node, std::vector<XmlAttribute>& out) {
  ComPtr<IXMLDOMNamedNodeMap> map;
  if (FAILED(node->get_attributes(map.Out())) || !map) return;
  long count = 0;
  if (FAILED(map->get_length(&count))) EngineFailure();
  for (long i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> attribute;
    Bstr name, value;
    if (FAILED(map->get_item(i, attribute.Out())) || !attribute || FAILED(attribute->get_nodeName(name.Out())) ||
        FAILED(attribute->get_text(value.Out())))
      EngineFailure();
    // The node name is the qualified one, so a prefix stays part of the attribute's name.
    out.push_back({WideToAnsi(name.Get()), WideToAnsi(value.Get())});
  }
}

// Text pieces of the node's whole subtree in document order, and the
// element children as a tree.
void Convert(IXMLDOMNode* node, XmlElement& element, std::wstring& text, int depth) {
  // The root comes in at depth 1, so an element at exactly kMaxElementDepth is still accepted and
  // the next level down is refused. Checking before anything else also bounds this function's
  // recursion.
  if (depth > kMaxElementDepth)
    throw ESettingsError("the document nests elements deeper than " + std::to_string(kMaxElementDepth) + " levels");
  Bstr name;
  if (FAILED(node->get_nodeName(name.Out()))) EngineFailure();
  element.name = WideToAnsi(name.Get());
  CollectAttributes(node, element.attributes);
  ComPtr<IXMLDOMNodeList> list;
  long count = 0;
  if (FAILED(node->get_childNodes(list.Out())) || !list || FAILED(list->get_length(&count))) EngineFailure();
  for (long i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> child;
    DOMNodeType type;
    if (FAILED(list->get_item(i, child.Out())) || !child || FAILED(child->get_nodeType(&type))) EngineFailure();
    // Other node kinds, such as comments and processing instructions, add neither text nor
    // children.
    if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
      VARIANT value;
      VariantInit(&value);
      if (SUCCEEDED(child->get_nodeValue(&value)) && value.vt == VT_BSTR && value.bstrVal)
        text.append(value.bstrVal, SysStringLen(value.bstrVal));
      // The caller owns the string that get_nodeValue returns, so it is freed here on every pass.
      VariantClear(&value);
    } else if (type == NODE_ELEMENT) {
      // The reference from back() stays good during the recursive call, since that call adds only
      // to the new child's own `children`, never to this vector.
      element.children.emplace_back();
      std::wstring childText;
      Convert(child.Get(), element.children.back(), childText, depth + 1);
      // The child's text joins the parent's at the child's place. For <a>x<b>y</b>z</a>, b gets
      // "y" and a gets "xyz".
      text += childText;
    }
  }
  element.text = platform::Ansi(text);
}

// Where the document stops being well-formed, as the system's streaming
// reader (xmllite) finds it: MSXML under Wine reports no position of its
// own. Zero when the reader is not there.
struct TextPosition {
  unsigned line = 0, column = 0;
};

// Both limits end the read loop in ReaderStopPosition: the first bounds all nodes read, the second
// the reads in a row that report an unchanged position.
constexpr int kMaxReaderNodes = 10000000;
constexpr int kMaxReadsInPlace = 64;

// Reads the file a second time, from disk, only to learn a position. xmllite is loaded at run
// time, so a system without it loses the position and nothing else.
TextPosition ReaderStopPosition(const std::string& path) {
  using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  // This id must name the interface that `reader` holds, because the creating function fills a
  // void** and the compiler cannot check the match.
  static const IID kReaderId = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};
  TextPosition position;
  const HMODULE library = LoadLibraryW(L"xmllite.dll");
  if (!library) return position;
  const auto create = reinterpret_cast<CreateReader>(reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReader")));
  {
    // These two pointers live in their own block so that they are released before FreeLibrary. The
    // reader's code is in that library, and releasing it after the unload would call into unmapped
    // memory.
    ComPtr<IStream> stream;
    ComPtr<IXmlReader> reader;
    if (create && SUCCEEDED(SHCreateStreamOnFileW(platform::Wide(path).c_str(), STGM_READ | STGM_SHARE_DENY_NONE,
                                                  stream.Out())) &&
        SUCCEEDED(create(kReaderId, reader.OutUntyped(), nullptr)) &&
        SUCCEEDED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) &&
        SUCCEEDED(reader->SetInput(stream.Get()))) {
      // The reader is only asked where it stops; Wine's keeps answering at
      // the end of a document cut short without moving on, which is where
      // it stopped.
      XmlNodeType type;
      int still = 0;
      // Read gives S_OK only while it finds another node; the end of the input and a syntax error
      // both leave the loop.
      for (int nodes = 0; nodes < kMaxReaderNodes && still < kMaxReadsInPlace && reader->Read(&type) == S_OK; ++nodes) {
        UINT line = 0, column = 0;
        if (FAILED(reader->GetLineNumber(&line)) || FAILED(reader->GetLinePosition(&column))) break;
        // Counts repeats in a row. A node at a new position puts the count back to 0, and the 64th
        // repeat of one position ends the loop.
        still = line == position.line && column == position.column ? still + 1 : 0;
        position = {line, column};
      }
      // A failing Read can move on past the last good node, so the position is asked for once
      // more. If that fails, the loop's last position stands.
      UINT line = 0, column = 0;
      if (SUCCEEDED(reader->GetLineNumber(&line)) && SUCCEEDED(reader->GetLinePosition(&column))) position = {line, column};
    }
  }
  FreeLibrary(library);
  return position;
}

// `path` is given only when the document came from a file, since the fallback position needs
// something to read again. Text parsed from memory leaves it empty.
std::string ParseErrorReason(const ComPtr<IXMLDOMDocument>& doc, const std::string& path = "") {
  std::string reason;
  ComPtr<IXMLDOMParseError> error;
  if (SUCCEEDED(doc->get_parseError(error.Out())) && error) {
    Bstr text;
    if (SUCCEEDED(error->get_reason(text.Out()))) {
      // Line breaks around the parser's message are cut off so that the position can follow on the
      // same line.
      const std::wstring trimmed = Trimmed(text.Get() ? std::wstring(text.Get(), SysStringLen(text.Get())) : L"");
      reason = platform::Ansi(trimmed);
    }
    if (reason.empty()) reason = "the document is not well-formed XML";
    long line = 0, column = 0;
    // Line and column are cleared together, so a column is never reported without its line.
    if (FAILED(error->get_line(&line)) || line <= 0 || FAILED(error->get_linepos(&column))) line = column = 0;
    if (line == 0 && !path.empty()) {
      const TextPosition stop = ReaderStopPosition(path);
      line = static_cast<long>(stop.line);
      column = static_cast<long>(stop.column);
    }
    if (line > 0) {
      reason += " (line " + std::to_string(line);
      if (column > 0) reason += ", column " + std::to_string(column);
      reason += ")";
    }
  }
  if (reason.empty()) reason = "the document is not well-formed XML";
  return reason;
}

// With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
// pointer, so LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone, as
// no arguments are passed for them.
std::string HresultText(HRESULT hr) {
  char* buffer = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = n ? std::string(buffer, n) : std::string();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // A code the system has no text for is shown as a number, for example "error 0x80004005".
  if (text.empty()) {
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
    text = std::string("error ") + code;
  }
  return text;
}

// Replaces the document's declaration with one made through the DOM: MSXML
// under Wine saves a declaration that came from parsed text in UTF-8 bytes
// whatever encoding it names, and honours one it made itself.
void SetUtf16Declaration(const ComPtr<IXMLDOMDocument>& doc) {
  ComPtr<IXMLDOMNode> first;
  if (SUCCEEDED(doc->get_firstChild(first.Out())) && first) {
    DOMNodeType type;
    Bstr name;
    // A declaration can only stand at the very start of a document, so looking at the first child
    // is enough. It must go before the new one is added, or the document would have two.
    if (SUCCEEDED(first->get_nodeType(&type)) && type == NODE_PROCESSING_INSTRUCTION &&
        SUCCEEDED(first->get_nodeName(name.Out())) && name.Get() && std::wstring(name.Get()) == L"xml") {
      ComPtr<IXMLDOMNode> removed;
      if (FAILED(doc->removeChild(first.Get(), removed.Out()))) EngineFailure();
    }
  }
  Bstr target(L"xml"), data(L"version=\"1.0\" encoding=\"UTF-16\"");
  ComPtr<IXMLDOMProcessingInstruction> declaration;
  if (FAILED(doc->createProcessingInstruction(target.Get(), data.Get(), declaration.Out())) || !declaration)
    EngineFailure();
  VARIANT before;
  VariantInit(&before);
  ComPtr<IXMLDOMNode> rest;
  if (SUCCEEDED(doc->get_firstChild(rest.Out())) && rest) {
    // The variant borrows the pointer from `rest` without a reference of its own. It is therefore
    // never cleared, and `rest` has to outlive the insertBefore call.
    before.vt = VT_UNKNOWN;
    before.punkVal = rest.Get();
  }
  ComPtr<IXMLDOMNode> inserted;
  if (FAILED(doc->insertBefore(declaration.Get(), before, inserted.Out()))) EngineFailure();
}

}  // namespace

// EXMLEngineError means that the file or the engine could not be used, ESettingsError that the
// document itself is refused.
XmlElement LoadXmlDocument(const std::string& path) {
  // MSXML reports a missing file and a malformed one alike, so the file must
  // open first: only a failure after that is the document's own fault.
  const HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) EngineFailure();
  CloseHandle(probe);

  // Declared before every COM pointer, so that it is destroyed after them and they are released
  // while COM is still running.
  ComScope com;
  ComPtr<IXMLDOMDocument> doc;
  if (!CreateDocument(doc)) EngineFailure();
  // Without this, load could return before parsing has finished.
  doc->put_async(VARIANT_FALSE);
  doc->put_validateOnParse(VARIANT_FALSE);
  doc->put_resolveExternals(VARIANT_FALSE);
  // Otherwise the parser drops text nodes made up only of blanks, and the element texts that
  // Convert gathers would change.
  doc->put_preserveWhiteSpace(VARIANT_TRUE);

  Bstr widePath(platform::Wide(path));
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  // The variant borrows the string that `widePath` frees, so it must not be cleared as well.
  source.bstrVal = widePath.Get();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT hr = doc->load(source, &loaded);
  // A malformed document can come back with a success code such as S_FALSE, so the flag has to be
  // tested too.
  if (FAILED(hr) || loaded != VARIANT_TRUE) throw ESettingsError(ParseErrorReason(doc, path));

  ComPtr<IXMLDOMElement> root;
  if (FAILED(doc->get_documentElement(root.Out())) || !root)
    throw ESettingsError("the document has no root element");
  XmlElement top;
  std::wstring text;
  Convert(root.Get(), top, text, 1);
  RefuseUnsafeNamespaceNames(top);
  return top;
}

// Parses the text, applies the reader's checks, replaces the declaration and only then saves.
// Refused text therefore throws before the target file is touched.
void SaveXmlDocumentUtf16(const std::string& text, const std::string& path) {
  ComScope com;
  ComPtr<IXMLDOMDocument> doc;
  if (!CreateDocument(doc)) throw EXMLEngineError("unable to save xml file " + path + ": no XML engine");
  doc->put_async(VARIANT_FALSE);
  doc->put_validateOnParse(VARIANT_FALSE);
  doc->put_resolveExternals(VARIANT_FALSE);
  doc->put_preserveWhiteSpace(VARIANT_TRUE);
  Bstr wide(platform::Wide(text));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(doc->loadXML(wide.Get(), &loaded)) || loaded != VARIANT_TRUE) throw ESettingsError(ParseErrorReason(doc));
  // The same documents are refused here as by the reader, on every system.
  ComPtr<IXMLDOMElement> root;
  if (FAILED(doc->get_documentElement(root.Out())) || !root) throw ESettingsError("the document has no root element");
  // This tree is built only for the checks and then dropped; what gets saved is the DOM document.
  XmlElement top;
  std::wstring rootText;
  Convert(root.Get(), top, rootText, 1);
  RefuseUnsafeNamespaceNames(top);
  SetUtf16Declaration(doc);

  Bstr widePath(platform::Wide(path));
  VARIANT target;
  VariantInit(&target);
  target.vt = VT_BSTR;
  target.bstrVal = widePath.Get();
  // save encodes the file as the document's declaration says, which is why SetUtf16Declaration has
  // to come first.
  const HRESULT hr = doc->save(target);
  if (FAILED(hr)) throw EXMLEngineError("unable to save xml file " + path + ": " + HresultText(hr));
}

}  // namespace installer
