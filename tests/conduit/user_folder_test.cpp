// The folder a HotSync user's files go to: a name from the handheld must
// name exactly one folder below each root, and two users never one folder.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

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
      // A '%' alone is kept; in a name that is escaped anyway it is escaped too.
      {"50%", "50%"},
      {"50%off", "50%off"},
      {"50%25", "50%25"},
      {"%zz%", "%zz%"},
      {"a/b%", "a%2Fb%25"},
      {"100%.", "100%25%2E"},
      // Names that read exactly like another name's escape give way.
      {"%2E", "%252E"},
      {"%2e", "%252e"},
      {"a%2Fb", "a%252Fb"},
      {"%43ON", "%2543ON"},
      {"%252E", "%25252E"},
      {"%2E.txt", "%2E.txt"},  // "..txt" is a usable name: nothing to mistake it for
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
  // Names that read like what escaping writes, in both cases of hex digits,
  // and look-alikes of those.
  for (const char* escaped : {"%2E", "%2e", "%2E%2E", "%25", "%2525", "50%", "50%25", "a%2Fb", "a%2fb", "%43ON",
                              "%63on", "%00", "%252E", "%25252E", "a%2Fb%25", "a%252Fb", "100%25%2E", "%2E.txt"})
    names.insert(escaped);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM0", "COM9", "LPT1", "CONIN$"}) {
    names.insert(device);
    names.insert(std::string(device) + ".txt");
    names.insert(std::string(device) + " ");
  }
  return names;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(UserFolder, NeverLeavesItsRootAndNeverSharesAFolder) {
  std::set<std::string> folders;
  std::map<std::string, std::vector<std::string>> namesByFolderIgnoringCase;
  const std::set<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const std::string& name : ManyNames()) {
    const std::string folder = FolderNameForUser(name);
    SCOPED_TRACE(folder);
    EXPECT_TRUE(folders.insert(folder).second) << "shared folder";
    namesByFolderIgnoringCase[Upper(folder)].push_back(name);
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
  // Windows folds letter case: only users whose names differ in nothing but
  // case meet in one folder there, never an escape and another name.
  for (const auto& [folder, names] : namesByFolderIgnoringCase)
    for (const std::string& name : names) EXPECT_EQ(Upper(name), Upper(names.front())) << folder;
}

}  // namespace
