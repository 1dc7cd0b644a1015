#pragma once
// Whole-file reads and writes for the simulated handheld's files. Failures
// raise ESystemError with the system's message and the path.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palm {

std::vector<unsigned char> ReadWholeFile(const std::string& path);
// The same into `bytes`, reusing the room it has.
void ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes);
// The bytes from `offset` to the end; empty when the file is shorter or missing.
std::string ReadFileFrom(const std::string& path, std::uint64_t offset);
std::uint64_t FileSizeOrZero(const std::string& path);

// Writes a sibling file and renames it over `path`, so that a failure part
// way leaves either the old content or the new one, never a cut file.
void ReplaceFileContent(const std::string& path, std::span<const unsigned char> bytes);
void AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace palm
