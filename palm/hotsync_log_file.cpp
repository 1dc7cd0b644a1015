/*
 * Turns log entries into lines and back, and appends or reads them through the file helpers. Only
 * the text is escaped; the time stamp passes through as it is and so must hold no tab or line
 * feed. Reading is strict: one bad line throws, and the entries parsed before it are not returned.
 */
#include "palm/hotsync_log_file.h"

#include <charconv>

#include "palm/file_io.h"

namespace palm {

namespace {

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // The backslash needs an escape of its own, or a text holding a backslash and an n would
      // read back as a line feed.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the character after the backslash; a text that ends in a lone backslash is
    // refused.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

bool ParseLine(std::string_view line, LogEntry& entry) {
  std::size_t first = line.find('\t');
  if (first == std::string_view::npos) return false;
  // Only the first two tabs separate fields. In "20<TAB><TAB>Done" they are at 2 and 3, so the
  // time stamp has length 0 and the text is "Done".
  std::size_t second = line.find('\t', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view activity = line.substr(0, first);
  auto [end, error] = std::from_chars(activity.data(), activity.data() + activity.size(), entry.activity);
  // from_chars stops at the first character it can't use, so "20x" yields 20 without an error;
  // comparing the end refuses it.
  if (error != std::errc() || end != activity.data() + activity.size()) return false;
  entry.timeStamp = std::string(line.substr(first + 1, second - first - 1));
  return Unescape(line.substr(second + 1), entry.text);
}

}  // namespace

std::string FormatLogLine(const LogEntry& entry) {
  return std::to_string(entry.activity) + "\t" + entry.timeStamp + "\t" + Escape(entry.text) + "\n";
}

std::vector<LogEntry> ParseLogEntries(const std::string& bytes) {
  std::vector<LogEntry> entries;
  std::size_t start = 0;
  int lineNumber = 0;
  while (start < bytes.size()) {
    ++lineNumber;
    std::size_t end = bytes.find('\n', start);
    // The last line needs its line feed too, so a partly written entry is reported rather than
    // returned. Empty input gives no entries.
    if (end == std::string::npos) throw ELogCorrupt("HotSync log line " + std::to_string(lineNumber) + " is cut short");
    LogEntry entry;
    if (!ParseLine(std::string_view(bytes).substr(start, end - start), entry))
      throw ELogCorrupt("HotSync log line " + std::to_string(lineNumber) + " is not a log entry");
    entries.push_back(std::move(entry));
    start = end + 1;
  }
  return entries;
}

void AppendLogEntry(const std::string& path, const LogEntry& entry) { AppendToFile(path, FormatLogLine(entry)); }

// The offset has to be the start of a line, and line numbers in errors count from there.
std::vector<LogEntry> ReadLogEntries(const std::string& path, std::uint64_t offset) {
  return ParseLogEntries(ReadFileFrom(path, offset));
}

}  // namespace palm
