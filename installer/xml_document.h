#pragma once
// Parsing a settings document file into its element tree, through the
// platform's XML engine: MSXML on Windows (DOMDocument 6.0, else 3.0),
// libxml2 elsewhere. The encoding the document declares is honoured (UTF-8,
// UTF-16 with its byte-order mark, windows-1251); texts come out in the ANSI
// code page.
#include <string>

#include "installer/xml_element.h"

// Returns the root element. Raises EXMLEngineError "unable to load xml file"
// when the engine cannot be started or the file cannot be opened, and
// ESettingsError with the parser's own message when the file is not a
// well-formed document.
XmlElement LoadXmlDocument(const std::string& path);
