// ventini.exe as the installation runs it: from the folder it was installed
// into (here one with a Russian name, as the product's default is), it
// points the Windows folder's ventcond.ini below that folder, keeping what
// else the file holds; --help and a wrong argument answer in a box and
// write nothing. The test holds the ventcond.ini lock of the conduit tests.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/wide_text.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/process_runner.h"
#include "tests/support/win32/program_run.h"

namespace {

std::string WindowsFolderFile(const char* name) {
  char folder[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryA(folder, MAX_PATH);
  return std::string(folder, n) + "\\" + name;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string Setting(const char* section, const char* key) {
  char value[MAX_PATH * 2] = {};
  GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, "ventcond.ini");
  return value;
}

class Ventini : public ::testing::Test {
protected:
  void SetUp() override {
    lock_ = CreateMutexA(nullptr, FALSE, "ventara-conduit-tests-ventcond-ini");
    ASSERT_NE(lock_, nullptr);
    const DWORD waited = WaitForSingleObject(lock_, INFINITE);
    ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED);
    DeleteFileA(settings.c_str());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(program_driver::BuiltProgramPath("ventini.exe").c_str(), program.c_str(), FALSE));
  }
  void TearDown() override {
    DeleteFileA(program.c_str());
    RemoveDirectoryA(folder.c_str());
    DeleteFileA(settings.c_str());
    if (lock_) {
      ReleaseMutex(lock_);
      CloseHandle(lock_);
    }
  }

  testing_support::TempDir temp;
  // Joined by hand: TempDir::File goes through std::filesystem, which does
  // not take narrow strings in the ANSI code page.
  const std::string folder = temp.Path() + "\\" + platform::Utf8ToAnsi("Вентара Офис");
  const std::string program = folder + "\\ventini.exe";
  const std::string settings = WindowsFolderFile("ventcond.ini");

private:
  HANDLE lock_ = nullptr;
};

TEST_F(Ventini, PointsTheConduitBelowItsOwnFolderKeepingTheRestOfTheFile) {
  // The template the installation puts in place, and something of the
  // office's own beside it.
  {
    std::ofstream(settings, std::ios::binary) << "; office notes\r\n[Setup]\r\nOutPath=.\r\nInPath=.\r\n"
                                                 "[Office]\r\nAgent=Ivan1\r\n";
  }
  const testing_support::ProgramRun run = testing_support::RunProgram(program, {}, temp.Path());
  EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(Setting("Setup", "OutPath"), folder + "\\HotSync\\Upload");
  EXPECT_EQ(Setting("Setup", "InPath"), folder + "\\HotSync\\Download");
  EXPECT_EQ(Setting("Office", "Agent"), "Ivan1");
  // In the ANSI code page, as the conduit reads it; the folders are the
  // conduit's to make.
  EXPECT_NE(ReadBytes(settings).find(platform::Utf8ToAnsi("Вентара Офис\\HotSync\\Upload")), std::string::npos);
  EXPECT_EQ(GetFileAttributesA((folder + "\\HotSync").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Ventini, MakesTheFileWhenItIsMissing) {
  const testing_support::ProgramRun run = testing_support::RunProgram(program, {}, temp.Path());
  EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(Setting("Setup", "InPath"), folder + "\\HotSync\\Download");
}

TEST_F(Ventini, HelpAndAWrongArgumentAnswerInABoxAndWriteNothing) {
  struct Case {
    const char* argument;
    DWORD exitCode;
    const char* start;  // of the box's text
  } cases[] = {
      {"--help", 0, "ventini.exe [--help]"},
      {"/?", 0, "ventini.exe [--help]"},
      {"--out", 2, "Неизвестный параметр: --out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const testing_support::ProgramRun run = testing_support::RunProgram(program, {c.argument}, temp.Path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].rfind(std::string("Вентара: ") + c.start, 0), 0u) << run.boxes[0];
    EXPECT_NE(run.boxes[0].find("OutPath=<папка программы>\\HotSync\\Upload"), std::string::npos) << run.boxes[0];
    EXPECT_EQ(GetFileAttributesA(settings.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

// A folder name the ANSI code page cannot spell would reach the conduit as
// question marks: refused in a box, nothing written. The program is started
// by its UTF-16 path, the only one it has.
TEST_F(Ventini, RefusesAFolderTheAnsiCodePageCannotSpell) {
  const std::wstring wideFolder = platform::Wide(temp.Path()) + L"\\\u65E5\u672C";
  const std::wstring wideProgram = wideFolder + L"\\ventini.exe";
  ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(platform::Wide(program).c_str(), wideProgram.c_str(), FALSE));
  std::wstring line = L"\"" + wideProgram + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessW(wideProgram.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &started));
  const program_driver::MessageBoxSeen box = program_driver::WaitForAnyMessageBox(started.hProcess, 60000);
  EXPECT_TRUE(box);
  if (box) {
    EXPECT_EQ(box.caption, "Вентара");
    EXPECT_NE(box.text.find("кодовой странице Windows"), std::string::npos) << box.text;
    program_driver::PressButton(box, IDOK);
  }
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(started.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(started.hProcess, &code);
  else TerminateProcess(started.hProcess, 1);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  EXPECT_EQ(code, 1u);
  EXPECT_EQ(GetFileAttributesA(settings.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
