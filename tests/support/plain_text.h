#pragma once
// Small text chores the tests share.
#include <string>
#include <vector>

namespace testing_support {

// Every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

// The text's lines, without their line ends (LF or CR LF).
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace testing_support
