/*
 * Cuts a line at its separator bytes. SplitField tells where it stopped, and SplitRecordLine goes
 * on one past that, 30 times whatever the line holds.
 */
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
  RecordValues values;
  std::size_t position = 1;
  for (std::string& value : values) {
    SplitResult split = SplitField(line, position);
    value = split.field;
    position = split.stop + 1;
  }
  return values;
}

}  // namespace server
