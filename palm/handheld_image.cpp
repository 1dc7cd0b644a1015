/*
 * Maps a simulated handheld to paths in its folder, and reads and writes the user name kept there.
 * DatabaseNameProblem judges a database name and has to be asked before DatabasePath, which joins
 * the name to the folder unchecked. The paths are built by Entry, and the file contents pass
 * through the whole-file helpers.
 */
#include "palm/handheld_image.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "palm/file_io.h"
#include "palm/pdb_format.h"
#include "platform/file.h"
#include "platform/path.h"

namespace palm {

namespace {

// Compares in upper case, so "nul" and "com1" are refused too. "COM10" has five characters and
// passes.
bool IsDeviceName(std::string_view name) {
  // Windows opens these devices whatever the extension.
  static constexpr std::array<std::string_view, 6> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (std::find(plain.begin(), plain.end(), upper) != plain.end()) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
         upper[3] <= '9';
}

}  // namespace

std::string DatabaseNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kPdbMaxNameLength) return "the name is longer than 31 bytes";
  // Unsigned, because an accented ANSI letter held in a signed char would be negative and pass for
  // a control character.
  for (unsigned char c : name) {
    if (c < 0x20) return "the name holds a control character";
    if (std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return std::string("the name holds the character '") + static_cast<char>(c) + "'";
  }
  if (name == "." || name == "..") return "the name is a folder reference";
  if (name.back() == '.' || name.back() == ' ') return "the name ends with a point or a blank";
  if (IsDeviceName(name)) return "the name is a device name";
  // An empty text means that the name can be used.
  return {};
}

bool HandheldImage::Exists() const { return platform::DirectoryExists(folder_); }

std::string HandheldImage::Entry(std::string_view name) const {
  // A handheld named by an empty folder is the current one.
  std::string path = folder_.empty() ? folder_ : platform::WithTrailingSeparator(folder_);
  path += name;
  return path;
}

std::string HandheldImage::DatabasePath(std::string_view name) const { return Entry(std::string(name) + ".pdb"); }

std::string HandheldImage::ReadUserName() const {
  const std::string path = UserNamePath();
  if (!platform::FileExists(path)) return {};
  std::vector<unsigned char> bytes = ReadWholeFile(path);
  std::string line(bytes.begin(), bytes.end());
  // The length 3 is given so that the zero counts as one of the characters searched for. "Ann\r\n"
  // gives "Ann", and a file without a line end is taken whole.
  line = line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3)));
  return line;
}

void HandheldImage::WriteUserName(std::string_view ansiName) const {
  std::string line(ansiName);
  line += "\r\n";
  // Replaces the file as a whole, so a failed write leaves the former name in place; ReadUserName
  // drops the line end added above.
  ReplaceFileContent(UserNamePath(), std::span(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
}

}  // namespace palm
