#pragma once
// Hand-made DBF files for tests, built without the library under test.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Fields as "NAME:T:width:decimals"; records as whole records, deletion flag
// included. The header counts the records given and ends with 0x0D; the end
// byte 0x1A follows the records.
inline std::string MakeDbf(const std::vector<std::string>& fields, const std::vector<std::string>& records,
                           unsigned char languageDriver = 0) {
  std::string header(32, '\0');
  header[0] = 0x03;
  header[1] = 106, header[2] = 12, header[3] = 25;
  std::string descriptors;
  int recordLength = 1;
  for (const std::string& f : fields) {
    std::string d(32, '\0');
    size_t a = f.find(':'), b = f.find(':', a + 1), c = f.find(':', b + 1);
    std::string name = f.substr(0, a);
    d.replace(0, name.size(), name);
    d[11] = f[a + 1];
    int width = std::stoi(f.substr(b + 1, c - b - 1));
    d[16] = static_cast<char>(width);
    d[17] = static_cast<char>(std::stoi(f.substr(c + 1)));
    recordLength += width;
    descriptors += d;
  }
  int headerLength = 32 + static_cast<int>(descriptors.size()) + 1;
  std::uint32_t count = static_cast<std::uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>(count >> (8 * i));
  header[8] = static_cast<char>(headerLength & 0xFF), header[9] = static_cast<char>(headerLength >> 8);
  header[10] = static_cast<char>(recordLength & 0xFF), header[11] = static_cast<char>(recordLength >> 8);
  header[29] = static_cast<char>(languageDriver);
  std::string file = header + descriptors + "\x0D";
  for (const std::string& r : records) file += r;
  return file + "\x1A";
}

inline void SetU32(std::string& bytes, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline void SetU16(std::string& bytes, size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace testing_support
