// The agent name from the greeting may name one folder below the work folder
// and nothing else, whatever folders happen to exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "server/agent_name.h"
#include "server/peer_log.h"
#include "tests/server/exchange_fixture.h"

namespace server_testing {
namespace {

struct NameCase {
  std::string name;
  bool usable;
};

const NameCase kNames[] = {
    {"Ivan1", true},
    {"\xC8\xE2\xE0\xED", true},  // Иван in code page 1251
    {"Ivan Petrov", true},
    {".Ivan", true},
    {"COM10", true},
    {"CONSOLE", true},
    {"LPTX", true},
    {"", false},
    {".", false},
    {"..", false},
    {"...", false},
    {"a\\b", false},
    {"a/b", false},
    {"..\\x", false},
    {"../x", false},
    {"C:x", false},
    {"Ivan1:stream", false},
    {std::string("Iv\0an", 5), false},
    {"Iv\nan", false},
    {"Iv\x1F", false},
    {"Ivan1.", false},
    {"Ivan1 ", false},
    {"a*", false},
    {"a?", false},
    {"a\"b", false},
    {"a<b", false},
    {"a>b", false},
    {"a|b", false},
    {"CON", false},
    {"con", false},
    {"Con.txt", false},
    {"NUL", false},
    {"nul.dbf.x", false},
    {"PRN", false},
    {"AUX ", false},
    {"AUX .x", false},
    {"COM1", false},
    {"com9", false},
    {"LPT1", false},
    {"lpt9.dbf", false},
    {"CONIN$", false},
};

TEST(AgentName, UsableAsOneFolderName) {
  for (const NameCase& c : kNames) EXPECT_EQ(server::IsUsableFolderName(c.name), c.usable) << c.name;
}

class HostileNames : public ExchangeTest {
protected:
  // Every entry below the temporary folder.
  std::set<std::string> Tree() const {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path()))
      entries.insert(entry.path().string());
    return entries;
  }
};

// Even where the name would reach an existing folder, an unusable name gets
// the missing-folder answer, and nothing is created anywhere.
TEST_F(HostileNames, GetTheMissingFolderAnswer) {
  MakeAgent("Iv");            // what a name cut at a NUL byte would reach
  MakeAgent("a");             // a/b
  MakeAgent(std::string("a") + sep + "b");
  for (const NameCase& c : kNames) {
    if (c.usable) continue;
    SCOPED_TRACE(server::PrintableLogText(c.name));
#ifndef _WIN32
    // Here such folders can exist; the name alone must decide.
    if (c.name.find('\0') == std::string::npos) platform::MakeDirectory(work_ + c.name);
#endif
    auto before = Tree();
    auto channel = Session(Greeting(c.name) + A("SALE·1\n1\nBYE\n"));
    EXPECT_EQ(channel->Lines(), std::vector<std::string>{A("Нет папки.")});
    EXPECT_EQ(Tree(), before);
  }
  // A line break in a name must not start a forged log line.
  for (const std::string& line : host_.log)
    for (char byte : line) EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << line;
}

TEST_F(HostileNames, UsableNamesAreServed) {
  for (const NameCase& c : kNames) {
    if (!c.usable) continue;
    SCOPED_TRACE(c.name);
    MakeAgent(c.name);
    auto channel = Session(Greeting(c.name) + A("WAITING\n"));
    EXPECT_EQ(channel->Lines(), (std::vector<std::string>{"OK", "WAITING"}));
  }
}

}  // namespace
}  // namespace server_testing
