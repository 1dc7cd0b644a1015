/*
 * Replaces substrings and splits text into lines for the tests, on copies of the caller's text.
 */
#include "tests/support/plain_text.h"

#include <sstream>

namespace testing_support {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty pattern matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  // Goes on after the inserted text, so replacing "a" by "aa" does not match its own output.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace testing_support
