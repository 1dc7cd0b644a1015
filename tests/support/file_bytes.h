#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The file's lines split at line feeds (a carriage return before one stays).
std::vector<std::string> ReadLines(const std::string& path);
// The record count in the header of a DBF file's bytes (4 bytes at offset 4).
std::uint32_t DbfHeaderRecordCount(const std::string& bytes);

}  // namespace testing_support
