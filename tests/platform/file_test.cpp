// The one-owner rule of platform::File: a second opener is refused with the
// system's reason, and a file that was closed is free again at once. And
// finding a file by name as Windows does.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file.h"
#include "platform/file_lookup.h"
#include "tests/support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

TEST(FileOwner, ASecondOpenerIsRefusedWithTheSystemsReason) {
  testing_support::TempDir dir;
  const std::string path = dir.File("HELD.DBF");
  platform::File held(path, platform::File::Mode::CreateNew);
  try {
    platform::File second(path, platform::File::Mode::OpenExisting);
    FAIL() << "opened twice";
  } catch (const ESystemError& refused) {
    const std::string message = refused.what();
#ifdef _WIN32
    EXPECT_EQ(refused.Code(), ERROR_SHARING_VIOLATION);
#else
    EXPECT_EQ(refused.Code(), EWOULDBLOCK);
    EXPECT_NE(message.find("in use by another program"), std::string::npos) << message;
#endif
    EXPECT_EQ(message.rfind("Cannot open file \"" + path + "\": ", 0), 0u) << message;
    EXPECT_NE(message.find(platform::SystemErrorText(refused.Code())), std::string::npos) << message;
  }
  held.Close();
  EXPECT_NO_THROW(platform::File(path, platform::File::Mode::OpenExisting));
}

TEST(FileLookup, FindsANameInAnyLetterCaseAndNothingElse) {
  testing_support::TempDir dir;
  const std::string folder = dir.Path() + (dir.File("x").substr(dir.Path().size(), 1));
  for (const char* name : {"clntgrp.dbf", "CLNTGRP.DBF.bak", "CLNTGRP.DB", "XCLNTGRP.DBF"})
    platform::File(folder + name, platform::File::Mode::CreateNew).Close();
  // Windows gives the path as asked, its file system finding the file.
  for (const char* asked : {"CLNTGRP.DBF", "clntgrp.dbf", "ClntGrp.dbf"}) {
    const std::vector<std::string> found = platform::FilesNamedIgnoringCase(folder, asked);
    ASSERT_EQ(found.size(), 1u) << asked;
    EXPECT_TRUE(platform::EqualsIgnoringAsciiCase(found[0], folder + "clntgrp.dbf")) << found[0];
    EXPECT_TRUE(platform::FileExists(found[0])) << found[0];
  }
  EXPECT_TRUE(platform::FilesNamedIgnoringCase(folder, "ARTGRP.DBF").empty());
  EXPECT_TRUE(platform::FilesNamedIgnoringCase(folder + "missing" + folder.back(), "CLNTGRP.DBF").empty());
#ifndef _WIN32
  // Only Linux can hold two spellings: the one asked for comes first.
  platform::File(folder + "ClntGrp.Dbf", platform::File::Mode::CreateNew).Close();
  EXPECT_EQ(platform::FilesNamedIgnoringCase(folder, "ClntGrp.Dbf"),
            (std::vector<std::string>{folder + "ClntGrp.Dbf", folder + "clntgrp.dbf"}));
  EXPECT_EQ(platform::FilesNamedIgnoringCase(folder, "CLNTGRP.DBF"),
            (std::vector<std::string>{folder + "ClntGrp.Dbf", folder + "clntgrp.dbf"}));
#endif
}

#ifndef _WIN32
// A thread that starts processes shares every open file with each child for
// a moment; the file just closed must not stay locked through it.
TEST(FileOwner, AClosedFileOpensAgainAtOnceWhileAnotherThreadStartsProcesses) {
  testing_support::TempDir dir;
  const std::string path = dir.File("AGAIN.DBF");
  platform::File(path, platform::File::Mode::CreateNew).Close();

  std::atomic<bool> done{false};
  std::atomic<int> started{0};
  std::thread starter([&] {
    while (!done) {
      const pid_t child = fork();
      if (child == 0) _exit(0);
      if (child > 0) waitpid(child, nullptr, 0);
      ++started;
    }
  });
  // The file turns over for as long as it takes the other thread to start
  // a good number of children.
  int refused = 0;
  while (started < 200) {
    try {
      platform::File file(path, platform::File::Mode::OpenExisting);
      file.Close();
    } catch (const ESystemError&) {
      ++refused;
    }
  }
  done = true;
  starter.join();
  EXPECT_EQ(refused, 0) << "while " << started << " processes were started";
}
#endif

}  // namespace
