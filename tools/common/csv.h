#pragma once
// Comma-separated values as office spreadsheets write them: fields may be
// quoted with '"', a quote inside is doubled, quoted fields may hold commas
// and line breaks. Lines end with LF or CR LF.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

class CsvReader {
public:
  explicit CsvReader(std::istream& in) : in_(in) {}
  // Reads the next row; false at the end of the input. Throws Exception on
  // a quote that is never closed.
  bool ReadRow(std::vector<std::string>& fields);
  // The line on which the last row read began, counting from 1.
  int RowLine() const { return rowLine_; }

private:
  std::istream& in_;
  int line_ = 1;
  int rowLine_ = 0;
};

void WriteCsvRow(std::ostream& out, const std::vector<std::string>& fields);

}  // namespace tools
