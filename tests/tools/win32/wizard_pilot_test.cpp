// wizard_pilot as its users run it: a real process that starts a real
// Corvane.exe from a product folder and goes through the wizard's pages
// from outside, over a Palm Desktop stand-in with two HotSync users. What
// it printed, the pictures it saved and what the installation made are
// looked at; the product is then removed by the programs list's command.
//
// Tests run side by side in one prefix: the product's name and the
// installer's file name (which names its copy in the system folder) carry
// this process's number.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/system/win32/system_folders.h"
#include "palm/desktop/desktop_state.h"
#include "platform/codepage.h"
#include "platform/path.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/support/plain_text.h"
#include "tests/support/win32/installed_items.h"
#include "tests/support/win32/program_run.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

using desktop_testing::ReadWholeFile;
using testing_support::RegistryText;
namespace fs = std::filesystem;

using testing_support::kUninstallKeys;
using testing_support::kSharedDlls;
constexpr DWORD kLimitMs = 120000;

// The lines that begin with `start`.
std::vector<std::string> LinesStarting(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

// The folder the build put the test's product together in, beside bin.
std::string ProductSource() {
  return (fs::path(program_driver::BuiltProgramPath("wizard_pilot.exe")).parent_path().parent_path() /
          PILOT_PRODUCT_FOLDER_NAME)
      .string();
}

// What a saved picture is: a 24-bit BMP of the whole window (at least the
// wizard's fixed client area), with more than one colour in it.
std::string PictureFault(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return "not a BMP file";
  const auto number = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                     static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                     static_cast<unsigned char>(bytes[at + 3]) << 24);
  };
  const std::int32_t width = number(18), height = number(22);
  if (width < 493 || height < 351) return "too small: " + std::to_string(width) + "x" + std::to_string(height);
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (bytes.size() < 54 + row * static_cast<std::size_t>(height)) return "shorter than its pixels";
  for (std::size_t at = 54 + 3; at + 3 <= 54 + row * static_cast<std::size_t>(height); at += 3)
    if (bytes.compare(at, 3, bytes, 54, 3) != 0) return {};
  return "of one colour only";
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

class WizardPilot : public desktop_testing::DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    const std::string number = std::to_string(GetCurrentProcessId());
    // A Russian name: the titles the pilot prints are in the ANSI code page.
    product = platform::Utf8ToAnsi("Пилот ") + number;
    installerName = "Corvane-" + number + ".exe";
    distribution = temp_.File("product");
    pictures = temp_.File("pictures");
    installed = temp_.File("installed");
    output = temp_.File("pilot.txt");
    readyName = "ventara-pilot-ready-" + number;
    releaseName = "ventara-pilot-release-" + number;
    ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
    release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_TRUE(ready && release);
  }
  void TearDown() override {
    // A run held on the progress page by a failed test goes on and ends.
    SetEvent(release);
    CloseHandle(ready);
    CloseHandle(release);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKeys) + "\\" + product).c_str());
    // The installer's copy, which could not delete itself while it ran.
    testing_support::RemoveInstallerCopy(installerName);
    DesktopTest::TearDown();
  }

  // A copy of the test's product with this test's names in it; without
  // settings, one whose installer cannot start.
  void CopyProduct(bool withSettings = true) {
    fs::copy(ProductSource(), distribution, fs::copy_options::recursive);
    fs::rename(fs::path(distribution) / "Corvane.exe", fs::path(distribution) / installerName);
    const std::string settings = (fs::path(distribution) / "settings.xml").string();
    if (!withSettings) {
      fs::remove(settings);
      return;
    }
    std::string text = testing_support::ReplaceAll(ReadWholeFile(settings), "Pilot Product", product);
    text = testing_support::ReplaceAll(testing_support::ReplaceAll(text, "@READY@", readyName), "@RELEASE@", releaseName);
    std::ofstream(settings, std::ios::binary) << text;
  }

  std::string Installer() const { return distribution + "\\" + installerName; }

  std::unique_ptr<program_driver::ProgramProcess> StartPilot(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"--timeout", "60"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("--");
    arguments.push_back(Installer());
    return std::make_unique<program_driver::ProgramProcess>(program_driver::BuiltProgramPath("wizard_pilot.exe"),
                                                             arguments, "", output);
  }

  std::string Printed() const { return ReadWholeFile(output); }

  // Until the pilot has saved its picture of the progress page (none when
  // the pilot ends first or the limit passes).
  bool AwaitProgressPicture(HANDLE pilot) {
    const ULONGLONG deadline = GetTickCount64() + kLimitMs;
    while (GetTickCount64() < deadline) {
      for (const std::string& name : FilesIn(pictures))
        if (name.find("-progress.bmp") != std::string::npos) return true;
      if (WaitForSingleObject(pilot, 20) == WAIT_OBJECT_0) return false;
    }
    return false;
  }

  std::string product, installerName, distribution, pictures, installed, output, readyName, releaseName;
  HANDLE ready = nullptr, release = nullptr;
};

TEST_F(WizardPilot, GoesThroughEveryPageInstallsAndTheProductIsRemoved) {
  // Anna has a card, Boris none: the feature page asks what Boris gets of
  // the file meant for a card, in a box with the wizard's own caption.
  MakeDesktop({{"Anna", 0, "", {{0, "SD Card"}}}, {"Boris", 0, "", {}}});
  CopyProduct();
  auto pilot = StartPilot({"--screenshots", pictures, "--folder", installed});

  // The run waits in its post-install program: the progress page stays
  // until the pilot has its picture.
  HANDLE started[] = {ready, pilot->Handle()};
  ASSERT_EQ(WaitForMultipleObjects(2, started, FALSE, kLimitMs), WAIT_OBJECT_0) << Printed();
  ASSERT_TRUE(AwaitProgressPicture(pilot->Handle())) << Printed();
  SetEvent(release);
  ASSERT_EQ(pilot->Wait(kLimitMs), 0u) << Printed();

  const std::vector<std::string> lines = testing_support::SplitLines(Printed());
  EXPECT_EQ(LinesStarting(lines, "Page: "),
            (std::vector<std::string>{
                "Page: Welcome to the Quillon Corvane Wizard for " + product,
                "Page: Licence Agreement",
                "Page: Select a Folder",
                "Page: Select a Shortcut Location",
                "Page: Select Users for Installation",
                "Page: Installation Options for " + product + " / Current User: Anna",
                "Page: Installation Progress",
                "Page: Before You Begin",
                "Page: Installation Complete.",
            }));
  EXPECT_EQ(LinesStarting(lines, "Chosen: "),
            (std::vector<std::string>{"Chosen: I accept the terms of this license agreement"}));
  EXPECT_EQ(LinesStarting(lines, "Folder: "), (std::vector<std::string>{"Folder: " + installed}));
  EXPECT_EQ(LinesStarting(lines, "Box: "),
            (std::vector<std::string>{
                "Box: Quillon Corvane Wizard : Not all users selected for installation have installable expansion "
                "cards. Do you want Quillon Corvane Wizard to install directly to the Palm device for those users?"}));
  EXPECT_EQ(LinesStarting(lines, "Answer: "), (std::vector<std::string>{"Answer: Yes"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Corvane exit code: 0");

  const std::vector<std::string> expectedPictures{
      "01-welcome.bmp", "02-licence.bmp", "03-folder.bmp", "04-shortcuts.bmp", "05-users.bmp",
      "06-features.bmp", "07-progress.bmp", "08-post-installation.bmp", "09-final.bmp"};
  EXPECT_EQ(FilesIn(pictures), expectedPictures);
  for (const std::string& name : expectedPictures)
    EXPECT_EQ(PictureFault(pictures + "\\" + name), "") << name;

  // What the installation made: the PC file in the folder the pilot typed,
  // the handheld file queued for both users, the card's file on Anna's
  // card and, after the Yes, in Boris's handheld memory.
  EXPECT_EQ(ReadWholeFile(installed + "\\readme.txt"), ReadWholeFile(distribution + "\\readme.txt"));
  const std::vector<palm_desktop::User> users = palm_desktop::ReadDesktop().users;
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(palm_desktop::QueuedFiles(users[0], std::nullopt), (std::vector<std::string>{"PilotData.pdb"}));
  EXPECT_EQ(palm_desktop::QueuedFiles(users[0], users[0].cards.at(0).slot),
            (std::vector<std::string>{"PilotCard.pdb"}));
  std::vector<std::string> boris = palm_desktop::QueuedFiles(users[1], std::nullopt);
  std::sort(boris.begin(), boris.end());
  EXPECT_EQ(boris, (std::vector<std::string>{"PilotCard.pdb", "PilotData.pdb"}));

  // The removal, by the programs list's command: PROGRAM /u "RECORD".
  const std::optional<std::string> command =
      RegistryText(HKEY_LOCAL_MACHINE, std::string(kUninstallKeys) + "\\" + product, "UninstallString");
  ASSERT_TRUE(command) << "no programs-list entry";
  const std::size_t switchAt = command->find(" /u \"");
  ASSERT_NE(switchAt, std::string::npos) << *command;
  const std::string record = command->substr(switchAt + 5, command->size() - switchAt - 6);
  const testing_support::ProgramRun removal =
      testing_support::RunProgram(command->substr(0, switchAt), {"/u", record}, distribution);
  EXPECT_EQ(removal.boxes, (std::vector<std::string>{"Corvane removal: Are you sure you want to remove " +
                                                        platform::AnsiToUtf8(product) + " and all of its components?",
                                                    "Complete: Uninstall Successful."}));
  EXPECT_EQ(removal.exitCode, 0u);
  EXPECT_EQ(GetFileAttributesA((installed + "\\readme.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES) << record;
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, std::string(kUninstallKeys) + "\\" + product, "UninstallString"));
}

// The pilot's ends other than a whole installation: the program's own
// when the wizard never comes, its own failure naming the page when a page
// cannot be left.
TEST_F(WizardPilot, ACorvaneThatEndsAtOnceIsFollowedToItsEnd) {
  MakeDesktop({{"Anna", 0, "", {}}});
  CopyProduct(false);
  auto pilot = StartPilot({});
  EXPECT_EQ(pilot->Wait(kLimitMs), 1603u) << Printed();
  const std::vector<std::string> lines = testing_support::SplitLines(Printed());
  EXPECT_EQ(lines, (std::vector<std::string>{"Box: Installation Aborted: The installer was unable to load a settings file.",
                                             "Answer: OK", "Corvane exit code: 1603"}));
}

TEST_F(WizardPilot, AFolderPageThatCannotBeLeftEndsThePilotNamingThePage) {
  // A drive this Windows does not have: the folder page keeps its person.
  std::string drive;
  for (char letter = 'Q'; letter <= 'Y' && drive.empty(); ++letter)
    if (GetFileAttributesA((std::string(1, letter) + ":\\").c_str()) == INVALID_FILE_ATTRIBUTES)
      drive = std::string(1, letter) + ":";
  ASSERT_FALSE(drive.empty());
  MakeDesktop({{"Anna", 0, "", {}}, {"Boris", 0, "", {}}});
  CopyProduct();
  auto pilot = StartPilot({"--folder", drive + "\\Nowhere"});
  EXPECT_EQ(pilot->Wait(kLimitMs), 1u) << Printed();
  const std::vector<std::string> lines = testing_support::SplitLines(Printed());
  EXPECT_EQ(LinesStarting(lines, "Page: "),
            (std::vector<std::string>{"Page: Welcome to the Quillon Corvane Wizard for " + product,
                                      "Page: Licence Agreement", "Page: Select a Folder"}));
  EXPECT_EQ(LinesStarting(lines, "wizard_pilot: "),
            (std::vector<std::string>{"wizard_pilot: \"Next >\" did not leave the page \"Select a Folder\"",
                                      "wizard_pilot: Corvane ended with exit code 1602"}));
  EXPECT_EQ(GetFileAttributesA(installed.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
