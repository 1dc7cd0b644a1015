#pragma once
// The user's HotSync log in the simulated handheld's folder: one entry per
// line, ANSI code page, fields separated by a tab:
//
//   activity <TAB> time stamp <TAB> text <LF>
//
// activity is a decimal number; the time stamp is "YYYY-MM-DD HH:MM:SS" or
// empty; in the text a backslash, tab, line feed and carriage return are
// written as \\, \t, \n and \r, so that an entry stays on its line.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace palm {

class ELogCorrupt : public Exception {
public:
  using Exception::Exception;
};

struct LogEntry {
  std::int32_t activity = 0;
  std::string timeStamp;  // empty: no time stamp
  std::string text;
  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

std::string FormatLogLine(const LogEntry& entry);
// Throws ELogCorrupt naming the line when one is not an entry.
std::vector<LogEntry> ParseLogEntries(const std::string& bytes);

void AppendLogEntry(const std::string& path, const LogEntry& entry);
// The entries from byte `offset` of the file on (0: all); none when the file is missing.
std::vector<LogEntry> ReadLogEntries(const std::string& path, std::uint64_t offset = 0);

}  // namespace palm
