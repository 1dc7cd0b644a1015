#pragma once
#include <string>
#include <vector>

namespace testing_support {

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The file's lines split at line feeds (a carriage return before one stays).
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace testing_support
