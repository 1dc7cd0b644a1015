// MSXML through COM behind the settings documents on Windows: the parser
// the platform provides, which reads the document's declared encoding.
#include "installer/xml_document.h"

#include <windows.h>
#include <msxml2.h>
#include <objbase.h>

#include <string>

#include "installer/settings_errors.h"

namespace {

template <typename T>
class ComPtr {
public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

private:
  T* p_ = nullptr;
};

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

// COM for this thread for as long as the document is read; a thread that
// already runs COM in another model keeps it.
class ComScope {
public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

private:
  HRESULT hr_;
};

std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string WideToAnsi(const wchar_t* text, std::size_t size) {
  if (size == 0) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(size), ansi.data(), n, nullptr, nullptr);
  return ansi;
}

std::string WideToAnsi(BSTR text) { return text ? WideToAnsi(text, SysStringLen(text)) : std::string(); }

bool IsXmlBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring Trimmed(const std::wstring& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsXmlBlank(text[begin])) ++begin;
  while (end > begin && IsXmlBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

[[noreturn]] void EngineFailure() { throw EXMLEngineError("unable to load xml file"); }

bool CreateDocument(ComPtr<IXMLDOMDocument>& doc) {
  for (const wchar_t* progId : {L"Msxml2.DOMDocument.6.0", L"Msxml2.DOMDocument.3.0"}) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid))) continue;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(doc.Out()))))
      return true;
  }
  return false;
}

// Text pieces of the node's whole subtree in document order, and the
// element children as a tree.
void Convert(IXMLDOMNode* node, XmlElement& element, std::wstring& text, int depth) {
  if (depth > kMaxElementDepth)
    throw ESettingsError("the document nests elements deeper than " + std::to_string(kMaxElementDepth) + " levels");
  Bstr name;
  if (FAILED(node->get_nodeName(name.Out()))) EngineFailure();
  element.name = WideToAnsi(name.Get());
  ComPtr<IXMLDOMNodeList> list;
  long count = 0;
  if (FAILED(node->get_childNodes(list.Out())) || !list || FAILED(list->get_length(&count))) EngineFailure();
  for (long i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> child;
    DOMNodeType type;
    if (FAILED(list->get_item(i, child.Out())) || !child || FAILED(child->get_nodeType(&type))) EngineFailure();
    if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
      VARIANT value;
      VariantInit(&value);
      if (SUCCEEDED(child->get_nodeValue(&value)) && value.vt == VT_BSTR && value.bstrVal)
        text.append(value.bstrVal, SysStringLen(value.bstrVal));
      VariantClear(&value);
    } else if (type == NODE_ELEMENT) {
      element.children.emplace_back();
      std::wstring childText;
      Convert(child.Get(), element.children.back(), childText, depth + 1);
      text += childText;
    }
  }
  const std::wstring trimmed = Trimmed(text);
  element.text = WideToAnsi(trimmed.data(), trimmed.size());
}

}  // namespace

XmlElement LoadXmlDocument(const std::string& path) {
  // MSXML reports a missing file and a malformed one alike, so the file must
  // open first: only a failure after that is the document's own fault.
  const HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) EngineFailure();
  CloseHandle(probe);

  ComScope com;
  ComPtr<IXMLDOMDocument> doc;
  if (!CreateDocument(doc)) EngineFailure();
  doc->put_async(VARIANT_FALSE);
  doc->put_validateOnParse(VARIANT_FALSE);
  doc->put_resolveExternals(VARIANT_FALSE);
  doc->put_preserveWhiteSpace(VARIANT_TRUE);

  Bstr widePath(AnsiToWide(path));
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = widePath.Get();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT hr = doc->load(source, &loaded);
  if (FAILED(hr) || loaded != VARIANT_TRUE) {
    std::string reason;
    ComPtr<IXMLDOMParseError> error;
    if (SUCCEEDED(doc->get_parseError(error.Out())) && error) {
      Bstr text;
      if (SUCCEEDED(error->get_reason(text.Out()))) {
        const std::wstring trimmed = Trimmed(text.Get() ? std::wstring(text.Get(), SysStringLen(text.Get())) : L"");
        reason = WideToAnsi(trimmed.data(), trimmed.size());
      }
      long line = 0;
      if (SUCCEEDED(error->get_line(&line)) && line > 0) reason += " (line " + std::to_string(line) + ")";
    }
    if (reason.empty()) reason = "the document is not well-formed XML";
    throw ESettingsError(reason);
  }

  ComPtr<IXMLDOMElement> root;
  if (FAILED(doc->get_documentElement(root.Out())) || !root)
    throw ESettingsError("the document has no root element");
  XmlElement top;
  std::wstring text;
  Convert(root.Get(), top, text, 1);
  return top;
}
