#include "tests/palm/desktop/desktop_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/environment.h"
#include "platform/process.h"

namespace desktop_testing {

using namespace palm_desktop;

void DesktopTest::SetUp() {
  // Static, so that tests in one process get different keys: the second test in process 4120 gets
  // one ending in "\test-4120-2".
  static int counter = 0;
  platform::SetEnvironment(kStateKeyVariable, std::string(kDefaultStateKey) + "\\test-" +
                                                  std::to_string(platform::CurrentProcessId()) + "-" +
                                                  std::to_string(++counter));
  folder_ = temp_.File("HotSync");
}

void DesktopTest::TearDown() {
  for (auto& [name, module] : libraries_) FreeLibrary(module);
  libraries_.clear();
  for (CreatorId creator : creators_) RemoveConduit(creator);
  RemoveDesktop();
  EXPECT_FALSE(DesktopExists());
  platform::UnsetEnvironment(kStateKeyVariable);
}

void DesktopTest::MakeDesktop(std::vector<User> users, Variant variant) {
  SetupOptions options;
  options.hotSyncFolder = folder_;
  options.buildFolder = ProgramFolder();
  options.variant = variant;
  options.users = std::move(users);
  // Qualified because a plain SetUp would find the fixture's own member here.
  palm_desktop::SetUp(options);
}

HMODULE DesktopTest::Library(const std::string& name) {
  for (auto& [loaded, module] : libraries_)
    if (loaded == name) return module;
  HMODULE module = LoadLibraryA((folder_ + "\\" + name).c_str());
  EXPECT_NE(module, nullptr) << "cannot load " << name << " from " << folder_;
  libraries_.emplace_back(name, module);
  return module;
}

void DesktopTest::Unload(const std::string& name) {
  for (auto it = libraries_.begin(); it != libraries_.end(); ++it)
    if (it->first == name) {
      FreeLibrary(it->second);
      // Forgetting the entry keeps TearDown from releasing it twice and lets Library load the name
      // afresh.
      libraries_.erase(it);
      return;
    }
}

CreatorId DesktopTest::UniqueCreator() {
  // 'X' then three letters from the process number and a count: tests running
  // side by side in one prefix share the conduit list.
  unsigned n = static_cast<unsigned>(platform::CurrentProcessId()) * 7 + static_cast<unsigned>(creators_.size());
  std::string text = "X";
  // Lowest digit first in base 26: process 4 starts at 28, which gives "Xcba".
  for (int i = 0; i < 3; ++i, n /= 26) text += static_cast<char>('a' + n % 26);
  const CreatorId creator = CreatorFromText(text);
  RemoveConduit(creator);  // left behind by a crashed run of this number
  creators_.push_back(creator);
  return creator;
}

std::string DesktopTest::MakeFile(const std::string& name, const std::string& content) {
  const std::string path = temp_.File(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace desktop_testing
