#pragma once
// A table as the handheld uploads it: a header line (name, 0xB7, record
// count) and one line per live record, its values in the order of the agent
// table's fields, separated by 0xB7, in the ANSI code page.
#include <cstddef>
#include <string>
#include <vector>

namespace handheld {

// The server takes a header's count as a 16-bit number, so a larger table
// would be cut short and its remaining lines taken for headers.
inline constexpr std::size_t kMaxRecords = 65535;

struct UploadTable {
  std::string name;  // the file's base name, announced as it stands
  std::vector<std::string> records;
};

// Reads a table file of either program's flavour (files marked OEM 866 are
// the conduit's). For one of the agent tables the values follow its field
// order, a field the file lacks travelling empty; for any other name the
// file's own order. Throws Exception when the file cannot be read, holds more
// than kMaxRecords live records, or a value cannot travel (it holds the
// separator, a CR or a LF).
UploadTable ReadUploadTable(const std::string& dbfPath);

std::string HeaderLine(const UploadTable& table);

}  // namespace handheld
