// The Start menu shortcut of an installed file, written through the shell
// into the prefix's real programs folder and read back through the shell.
#include "installer/steps/win32/install_file.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "installer/installation_error.h"
#include "installer/system/win32/system_folders.h"
#include "installer/uninstall_elements.h"
#include "platform/process.h"
#include "tests/installer/steps/win32/install_file_fixture.h"
#include "tests/support/file_bytes.h"
#include "win32_kit/com_ptr.h"

namespace installer {
namespace {

using install_testing::FileInstallation;
using Lines = std::vector<std::string>;

struct Link {
  std::string path, workingFolder, arguments, iconPath;
  int iconIndex = -1;
};

// What the shell reads from the link file.
Link ReadLink(const std::string& file) {
  Link link;
  win32_kit::ComPtr<IShellLinkA> shellLink;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, shellLink.OutUntyped())))
    return link;
  win32_kit::ComPtr<IPersistFile> persist;
  if (FAILED(shellLink->QueryInterface(IID_IPersistFile, persist.OutUntyped()))) return link;
  wchar_t wide[MAX_PATH + 1] = {};
  MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
  if (FAILED(persist->Load(wide, STGM_READ))) return link;
  char text[MAX_PATH + 1] = {};
  if (SUCCEEDED(shellLink->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) link.path = text;
  if (SUCCEEDED(shellLink->GetWorkingDirectory(text, MAX_PATH))) link.workingFolder = text;
  if (SUCCEEDED(shellLink->GetArguments(text, MAX_PATH))) link.arguments = text;
  if (SUCCEEDED(shellLink->GetIconLocation(text, MAX_PATH, &link.iconIndex))) link.iconPath = text;
  return link;
}

class Shortcuts : public FileInstallation {
protected:
  void SetUp() override {
    CoInitialize(nullptr);
    folder = "Ventara Tests files " + std::to_string(platform::CurrentProcessId());
    programs = GetProgramsMenuFolder();
    ASSERT_FALSE(programs.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(programs + "\\" + folder, ignored);
    CoUninitialize();
  }

  std::size_t AddProgram(const std::string& fileName, const std::string& description) {
    const std::size_t file = AddFile(fileName, "$USERINSTALLDIR");
    auto shortcut = std::make_unique<TShortcutSettings>();
    shortcut->description = description;
    shortcut->parameters = "/agent";
    shortcut->startupDirectory = "$USERINSTALLDIR\\work";
    shortcut->iconPath = "$USERINSTALLDIR\\icons.dll";
    shortcut->iconIndex = 2;
    in.installationFiles[file].shortcut = std::move(shortcut);
    return file;
  }

  std::string folder;    // below the programs folder, this process's own
  std::string programs;  // the Start menu's programs folder
};

// Both new folders are recorded, the inner one first, so that the removal,
// which deletes only empty folders in the record's order, takes both.
TEST_F(Shortcuts, EveryMissingFolderAndTheLinkAreRecorded) {
  in.shortcutFolder = folder + "\\Tools";
  const std::string installed = place.File("Ventara") + "\\";
  const std::size_t first = AddProgram("Kadrel.exe", "Kadrel");
  InstallFileForUser(in, first, 0);

  const std::string links = programs + "\\" + folder + "\\Tools\\";
  EXPECT_EQ(Appended(), DirectoryDeletionElement(installed) + FileDeletionElement(installed + "Kadrel.exe") +
                                    DirectoryDeletionElement(programs + "\\" + folder + "\\Tools") +
                                    DirectoryDeletionElement(programs + "\\" + folder) +
                                    FileDeletionElement(links + "Kadrel.lnk"));
  const Link link = ReadLink(links + "Kadrel.lnk");
  EXPECT_EQ(link.path, installed + "Kadrel.exe");
  EXPECT_EQ(link.workingFolder, installed + "work");
  EXPECT_EQ(link.iconPath, installed + "icons.dll");
  EXPECT_EQ(link.iconIndex, 2);
  EXPECT_EQ(link.arguments, "/agent");
  EXPECT_EQ(LogLines(), (Lines{"Installing Kadrel.exe", "Creating directory " + installed,
                               "Installing Kadrel.exe to " + installed, "Creating shortcut for Kadrel.exe"}));

  // A second shortcut into the folder that is there now adds no folder.
  ForgetAppended();
  const std::size_t second = AddProgram("Setup.exe", "");
  InstallFileForUser(in, second, 0);
  EXPECT_EQ(Appended(), FileDeletionElement(installed + "Setup.exe") + FileDeletionElement(links + ".lnk"));
  EXPECT_EQ(ReadLink(links + ".lnk").path, installed + "Setup.exe");
}

TEST_F(Shortcuts, AShortcutFolderThatCannotBeMadeIsAnErrorAndTheFileStaysRecorded) {
  in.shortcutFolder = folder;
  testing_support::WriteBytes(programs + "\\" + folder, "a file where the folder should be");
  const std::size_t file = AddProgram("Kadrel.exe", "Kadrel");
  try {
    InstallFileForUser(in, file, 0);
    ADD_FAILURE() << "no failure";
  } catch (const EInstallationError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Unable to create the shortcut for Kadrel.exe: ", 0), 0u) << e.what();
  }
  const std::string installed = place.File("Ventara") + "\\";
  // The file in the folder's place is not the installation's to remove.
  EXPECT_EQ(Appended(), DirectoryDeletionElement(installed) + FileDeletionElement(installed + "Kadrel.exe"));
}

}  // namespace
}  // namespace installer
