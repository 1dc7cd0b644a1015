// The folder a HotSync user's files go to: a name from the handheld must
// name exactly one folder below each root, and two users never one folder.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "conduit/user_folder.h"

using conduit::FolderNameForUser;

namespace {

TEST(UserFolder, KeepsUsableNamesAndEscapesWhatWouldNotStayOneFolder) {
  struct Case {
    std::string user;
    std::string folder;
  };
  const Case cases[] = {
      {"Ivanov", "Ivanov"},
      {"\xCF\xE5\xF2\xF0\xEE\xE2 \xC8.", "\xCF\xE5\xF2\xF0\xEE\xE2 \xC8%2E"},
      {"a.b c", "a.b c"},
      {".profile", ".profile"},
      {" lead", " lead"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"../..", "..%2F%2E%2E"},
      {"a/b", "a%2Fb"},
      {"a\\b", "a%5Cb"},
      {"C:", "C%3A"},
      {"*?\"<>|", "%2A%3F%22%3C%3E%7C"},
      {std::string("a\0b", 3), "a%00b"},
      {"line\r\n", "line%0D%0A"},
      {"tail ", "tail%20"},
      {"50%", "50%25"},
      {"CON", "%43ON"},
      {"con.txt", "%63on.txt"},
      {"Nul ", "%4Eul%20"},
      {"LPT9", "%4CPT9"},
      {"COM1.x.y", "%43OM1.x.y"},
      {"CONOUT$", "%43ONOUT$"},
      {"COM10", "COM10"},
      {"CONSOLE", "CONSOLE"},
      {"xCON", "xCON"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderNameForUser(c.user), c.folder) << c.user;
}

// Every name of up to two bytes, each byte between and around letters, and
// the awkward names of Windows.
std::set<std::string> ManyNames() {
  std::set<std::string> names;
  for (int a = 0; a < 256; ++a) {
    const char x = static_cast<char>(a);
    for (const std::string& name : {std::string{x}, std::string{'n', x}, std::string{x, 'n'}, std::string{'n', x, 'n'}})
      names.insert(name);
    for (int b = 0; b < 256; ++b) names.insert(std::string{x, static_cast<char>(b)});
  }
  // Names that read like what escaping writes.
  for (const char* escaped : {"%2E", "%2E%2E", "%25", "a%2Fb", "%43ON", "%00"}) names.insert(escaped);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM0", "COM9", "LPT1", "CONIN$"}) {
    names.insert(device);
    names.insert(std::string(device) + ".txt");
    names.insert(std::string(device) + " ");
  }
  return names;
}

TEST(UserFolder, NeverLeavesItsRootAndNeverSharesAFolder) {
  std::set<std::string> folders;
  const std::set<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const std::string& name : ManyNames()) {
    const std::string folder = FolderNameForUser(name);
    SCOPED_TRACE(folder);
    EXPECT_TRUE(folders.insert(folder).second) << "shared folder";
    EXPECT_EQ(folder.find_first_of(std::string("/\\:*?\"<>|\0", 10)), std::string::npos);
    for (char c : folder) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    EXPECT_NE(folder.back(), '.');
    EXPECT_NE(folder.back(), ' ');
    std::string stem = folder.substr(0, folder.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(devices.count(stem) || (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
                                         std::isdigit(static_cast<unsigned char>(stem[3]))));
  }
}

}  // namespace
