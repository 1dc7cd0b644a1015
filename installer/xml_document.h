#pragma once
// Parsing a document file (the settings, an uninstall record) into its
// element tree, and saving a document built as text, through the
// platform's XML engine: MSXML on Windows (DOMDocument 6.0, else 3.0),
// libxml2 elsewhere. The encoding the document declares is honoured (UTF-8,
// UTF-16 with its byte-order mark, windows-1251); texts come out in the ANSI
// code page.
#include <string>

#include "installer/xml_element.h"

namespace installer {

// Elements nested deeper than this are refused as a malformed document (as
// libxml2 refuses them by itself), so that no reader recurses without bound.
inline constexpr int kMaxElementDepth = 256;

// Returns the root element. Raises EXMLEngineError "unable to load xml file"
// when the engine cannot be started or the file cannot be opened, and
// ESettingsError with the parser's own message when the file is not a
// well-formed document (or nests too deeply).
XmlElement LoadXmlDocument(const std::string& path);

// Parses `text` (in the ANSI code page, whatever its declaration names) and
// saves the document at `path` in UTF-16, little-endian with its byte-order
// mark, under the declaration <?xml version="1.0" encoding="UTF-16"?>, so
// that LoadXmlDocument reads it back with every character intact. Raises
// ESettingsError with the parser's message when the text is not a
// well-formed document (nothing is written then), and EXMLEngineError naming
// the path when the engine cannot be started or the file cannot be written.
void SaveXmlDocumentUtf16(const std::string& text, const std::string& path);

}  // namespace installer
