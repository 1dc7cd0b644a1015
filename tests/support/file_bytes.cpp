/*
 * Moves whole files between disk and strings in binary mode, so bytes arrive unchanged, and parses
 * such strings. ReadLines goes through ReadBytes and so throws for a file that cannot be opened.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace testing_support {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadBytes(path));
  // A final line feed adds no empty line: "a\n" gives one line, "a\n\nb" three.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::uint32_t DbfHeaderRecordCount(const std::string& bytes) {
  if (bytes.size() < 8) throw std::runtime_error("too short for a DBF header");
  std::uint32_t count = 0;
  // Lowest byte first: 05 01 00 00 gives 5 + 256 = 261. Without the unsigned char step, a byte
  // from 0x80 up could sign-extend over the higher bits.
  for (int i = 0; i < 4; ++i) count |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
  return count;
}

}  // namespace testing_support
