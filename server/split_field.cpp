#include "server/split_field.h"

namespace server {

SplitResult SplitField(std::string_view line, std::size_t start) {
  if (start == 0) start = 1;
  // For "A", separator, "B": start 1 gives "A" and stop 2, start 3 gives "B" and stop 4.
  std::size_t at = start;
  while (at <= line.size() && line[at - 1] != kFieldSeparator) ++at;
  // A short line runs past its end here; substr would throw for such a start.
  if (start > line.size()) return {std::string_view(), at};
  return {line.substr(start - 1, at - start), at};
}

RecordValues SplitRecordLine(std::string_view line) {
  // One scan of the line, by the library's byte search: it runs for every
  // record received.
  RecordValues values{};
  std::size_t at = 0;
  for (std::string_view& value : values) {
    std::size_t stop = line.find(kFieldSeparator, at);
    if (stop == std::string_view::npos) {
      value = line.substr(at);
      break;
    }
    value = line.substr(at, stop - at);
    at = stop + 1;
  }
  return values;
}

}  // namespace server
