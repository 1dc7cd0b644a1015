#pragma once
// A registry script of the settings made ready for the registry editor:
// its "<INSTALL_KEY>" placeholders (any letter case) replaced by the key
// the script is to write below.
#include <string>

namespace installer {

// `script` is the file's bytes. One saved as UTF-16 (little-endian, with
// its byte-order mark) has the placeholder replaced as UTF-16, with `key`
// converted from the ANSI code page; any other is taken as 8-bit text in
// the ANSI code page. Everything else stays byte for byte, line ends too.
std::string ReplaceInstallKey(const std::string& script, const std::string& key);

}  // namespace installer
