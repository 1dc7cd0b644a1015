/*
 * Reads and writes rows of separated values by one set of quoting rules. ReadRow takes the stream
 * character by character, switching between a quoted and a plain state, and keeps the line count
 * behind RowLine and its error message. WriteCsvRow quotes just the fields that need it.
 */
#include "tools/common/csv.h"

#include "platform/exception.h"

namespace tools {

bool CsvReader::ReadRow(std::vector<std::string>& fields) {
  fields.clear();
  int c = in_.get();
  if (c == EOF) return false;
  rowLine_ = line_;
  std::string field;
  bool quoted = false;
  for (;; c = in_.get()) {
    if (quoted) {
      if (c == EOF) throw Exception("line " + std::to_string(rowLine_) + ": a quoted field is never closed");
      if (c == '"') {
        // "a""b" is read as a"b: peek tells a doubled quote from the closing one without consuming
        // what follows.
        if (in_.peek() == '"') {
          in_.get();
          field.push_back('"');
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line_;
        field.push_back(static_cast<char>(c));
      }
      continue;
    }
    if (c == EOF || c == '\n') {
      if (c == '\n') ++line_;
      if (!field.empty() && field.back() == '\r') field.pop_back();
      fields.push_back(std::move(field));
      return true;
    }
    if (c == separator_) {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '"' && field.empty()) {
      quoted = true;
    } else {
      field.push_back(static_cast<char>(c));
    }
  }
}

void WriteCsvRow(std::ostream& out, const std::vector<std::string>& fields, char separator, std::string_view lineEnd) {
  // The zero ends the set, since find_first_of takes it as a C string.
  const char needsQuotes[] = {separator, '"', '\r', '\n', '\0'};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out << separator;
    const std::string& f = fields[i];
    if (f.find_first_of(needsQuotes) == std::string::npos && (f.empty() || (f.front() != ' ' && f.back() != ' '))) {
      out << f;
      continue;
    }
    out << '"';
    for (char c : f) {
      if (c == '"') out << '"';
      out << c;
    }
    out << '"';
  }
  out << lineEnd;
}

}  // namespace tools
