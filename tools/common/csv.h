#pragma once
// Comma-separated values as office spreadsheets write them: fields may be
// quoted with '"', a quote inside is doubled, quoted fields may hold commas
// and line breaks. Lines end with LF or CR LF. A spreadsheet of a locale
// whose decimal mark is the comma separates fields by ';' instead, so the
// separator may be chosen.
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

class CsvReader {
public:
  explicit CsvReader(std::istream& in, char separator = ',') : in_(in), separator_(separator) {}
  // Reads the next row; false at the end of the input. Throws Exception on
  // a quote that is never closed.
  bool ReadRow(std::vector<std::string>& fields);
  // The line on which the last row read began, counting from 1.
  int RowLine() const { return rowLine_; }

private:
  std::istream& in_;
  char separator_;
  int line_ = 1;
  int rowLine_ = 0;
};

void WriteCsvRow(std::ostream& out, const std::vector<std::string>& fields, char separator = ',',
                 std::string_view lineEnd = "\n");

}  // namespace tools
