/*
 * Compares the folders reported for the running Windows with what its standard layout promises,
 * then expands macros against those same folders. The expected values come from the folder
 * functions themselves, so no drive letter is fixed.
 */
#include "installer/system/win32/system_folders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/file.h"

namespace installer {
namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
  // The length test must come first: with a shorter text the subtraction below would point before
  // its start.
  return text.size() >= end.size() &&
         CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str() + text.size() - end.size(), -1, end.c_str(),
                        -1) == CSTR_EQUAL;
}

TEST(SystemFolders, TheFoldersOfThisWindowsExist) {
  const std::string system = GetSystemFolder(), windows = GetWindowsFolder();
  EXPECT_TRUE(platform::DirectoryExists(system)) << system;
  EXPECT_TRUE(EndsWithIgnoringCase(system, "\\system32")) << system;
  EXPECT_TRUE(platform::DirectoryExists(windows)) << windows;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test, and
  // one that heeds letter case.
  EXPECT_EQ(system.rfind(windows, 0), 0u) << system << " below " << windows;
  EXPECT_TRUE(platform::DirectoryExists(GetTempFolder())) << GetTempFolder();
  EXPECT_TRUE(EndsWithIgnoringCase(GetProgramFilesFolder(), ":\\Program Files")) << GetProgramFilesFolder();
  EXPECT_TRUE(EndsWithIgnoringCase(GetProgramsMenuFolder(), "\\Programs")) << GetProgramsMenuFolder();
  const std::string menu = GetProgramsMenuFolder();
  // Calling front or back on an empty string is undefined, so the test has to stop here.
  ASSERT_FALSE(menu.empty());
  EXPECT_TRUE(menu.front() != ' ' && menu.back() != ' ') << "[" << menu << "]";
}

TEST(SystemFolders, MacrosExpandToTheRealFolders) {
  MacroFolders folders = SystemMacroFolders();
  folders.hotSyncFolder = "C:\\Palm";
  folders.userInstallFolder = GetProgramFilesFolder() + "\\Ventara";
  EXPECT_EQ(ExpandMacros("$SysDir\\Ventara", MacroContext::InstalledPath, folders), GetSystemFolder() + "\\Ventara");
  EXPECT_EQ(ExpandMacros("$PROGFILESDIR\\Ventara", MacroContext::InstallFolderAtLoad, folders),
            GetProgramFilesFolder() + "\\Ventara");
  // A macro standing alone ends in a backslash in this context.
  EXPECT_EQ(ExpandMacros("$WINDIR", MacroContext::InstallFolderAtRun, folders), GetWindowsFolder() + "\\");
}

}  // namespace
}  // namespace installer
