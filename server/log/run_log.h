#pragma once
// The log of one run of the server: every line time-stamped as it is added,
// kept for the whole run, and appended to the log file when the run ends:
// each line ended with CR LF, then one empty line, in the ANSI code page
// like the lines themselves. Not locked: the host hands it one line at a
// time.
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_time.h"

namespace server {

inline constexpr char kLogFileName[] = "Kadrel.log";

class RunLog {
public:
  // Time-stamps the text with the current time; returns the line as kept.
  const std::string& Add(std::string_view text);
  const std::vector<std::string>& Lines() const { return lines_; }

  // Creates the file when it is missing. Throws ESystemError.
  void AppendTo(const std::string& path) const;

private:
  std::vector<std::string> lines_;
};

// "<date> <time> : <text>".
std::string LogLine(const platform::LocalDateTime& time, std::string_view text);

}  // namespace server
