#pragma once
// A settings file in Windows INI form, read and written as the system's own
// profile routines do: "[SECTION]" lines, "KEY=value" lines below them,
// section and key names compared without regard to letter case, blanks
// around names and values ignored, a value in matching quotes taken without
// them, ";" lines and anything else left alone. The first of two equal
// sections or keys counts. Writing keeps every other line as it was.
//
// Text is kept byte for byte (the ANSI code page); lines end with LF or
// CR LF when read and with CR LF when written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
  // Reads the file; a missing or unreadable file reads as empty.
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
  // A decimal number, optionally signed; anything else gives the fallback.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // True for any integer but 0.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // 1 or 0

  // Writes the lines back to the file. Throws ESystemError.
  void Save() const;

private:
  struct KeyLine {
    std::size_t index;
    std::string value;
  };
  // The line range of the first section of that name: [first, end).
  std::optional<std::pair<std::size_t, std::size_t>> FindSection(std::string_view section) const;
  std::optional<KeyLine> FindKey(std::size_t first, std::size_t end, std::string_view key) const;

  std::string path_;
  std::vector<std::string> lines_;  // without their line ends
};

}  // namespace platform
