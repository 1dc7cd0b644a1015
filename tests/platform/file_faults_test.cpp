// The file operations' fault seam itself: each call fails at the use its
// rule names, with the system's message for the code, and only there.
#include <gtest/gtest.h>

#include <functional>

#include "platform/fault_plan.h"
#include "platform/file.h"
#include "platform/rename.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

using platform::File;
using testing_support::DiskFullAt;
using testing_support::DiskFullMessage;
using testing_support::FileFaults;
using testing_support::TempDir;

namespace {

struct Case {
  const char* call;
  // Uses of the call on `a` (which exists, with "abc"), numbered; the
  // second is the one that fails. `b` is a free name beside it.
  std::function<void(const std::string& a, const std::string& b, int use)> use;
  std::string message;  // "what|file": the operation and which file it names
};

const Case kCases[] = {
    {"FileCreate",
     [](const std::string&, const std::string& b, int use) {
       // Opening an existing file is no create, and is not counted.
       File(b + std::to_string(use), File::Mode::CreateNew).Close();
     },
     "create|b2"},
    {"FileWrite",
     [](const std::string& a, const std::string&, int use) {
       File file(a, File::Mode::OpenExisting);
       file.WriteAt(static_cast<std::uint64_t>(use - 1), "x", 1);
     },
     "write|a"},
    {"FileTruncate",
     [](const std::string& a, const std::string&, int use) {
       File(a, File::Mode::OpenExisting).Truncate(use == 2 ? 1 : 3);
     },
     "write|a"},
    {"FileClose", [](const std::string& a, const std::string&, int) { File(a, File::Mode::OpenExisting).Close(); },
     "close|a"},
    {"FileRename",
     [](const std::string& a, const std::string& b, int use) {
       testing_support::WriteBytes(b, "new");
       platform::RenameOver(b, use == 2 ? a : b + std::to_string(use));
     },
     "replace|a"},
};

TEST(FileFaults, EachCallFailsAtTheUseItsRuleNames) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.call);
    TempDir dir;
    const std::string a = dir.File("a");
    const std::string b = dir.File("b");
    testing_support::WriteBytes(a, "abc");
    FileFaults faults(DiskFullAt(c.call, 2));
    c.use(a, b, 1);
    const std::string message = c.message;
    const std::string what = message.substr(0, message.find('|'));
    const std::string named = dir.File(message.substr(message.find('|') + 1));
    try {
      c.use(a, b, 2);
      ADD_FAILURE() << "the second use did not fail";
    } catch (const ESystemError& error) {
      EXPECT_EQ(error.what(), DiskFullMessage(what, named));
      EXPECT_EQ(error.Code(), testing_support::kDiskFull);
    }
    // The failed call did nothing to the file, and a closed file is let go.
    EXPECT_EQ(testing_support::ReadBytes(a), std::string(c.call) == "FileWrite" ? "xbc" : "abc");
    File(a, File::Mode::OpenExisting).Close();
    // The third use works again.
    c.use(a, b, 3);
  }
}

TEST(FileFaults, NoRulesNoFaultsAndABadRuleIsRefused) {
  TempDir dir;
  {
    FileFaults none("");
    File file(dir.File("a"), File::Mode::CreateNew);
    file.WriteAt(0, "x", 1);
    file.Close();
  }
  EXPECT_THROW(platform::ResetFileFaults("FileWrite:0:28"), platform::EFaultRule);
  EXPECT_THROW(platform::ResetFileFaults("FileRead:1:28"), platform::EFaultRule);
}

}  // namespace
