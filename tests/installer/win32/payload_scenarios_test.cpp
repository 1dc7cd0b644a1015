// A generated product of many files, as administrators meet it with the
// real Corvane.exe as a process: installed and removed, failing half-way,
// cancelled in the wizard while it copies, killed while it waits for its
// post-install program and then run again. Each time the prefix's files
// and registry are listed before and after; a run that does not finish
// leaves them exactly as they were, a file it replaced included.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "installer/wizard/win32/wizard_window_res.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/payload_product.h"
#include "tests/support/file_bytes.h"
#include "tests/support/plain_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32/installed_items.h"
#include "tests/support/win32/program_run.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/wizard_pilot/wizard_view.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

using install_testing::FileBytes;
using install_testing::NamedEvent;
using install_testing::PayloadOptions;
using install_testing::PayloadProduct;
using testing_support::Listing;
using testing_support::RegistryText;

constexpr DWORD kRunLimitMs = 120000;

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines = testing_support::SplitLines(FileBytes(path));
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

bool AnyLineStarts(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// "+ F <path>" without the size and time, which belong to the copy.
std::vector<std::string> WithoutSizes(std::vector<std::string> lines) {
  for (std::string& line : lines)
    if (line.rfind("+ F ", 0) == 0) line = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string OnlyTheInstallerCopyStays(const PayloadProduct& product) {
  std::string copy = product.SystemCopy();
  CharLowerBuffA(copy.data(), static_cast<DWORD>(copy.size()));
  return "+ F " + copy;
}

// A file made read-only as it stands, with bytes of its own.
void WriteReadOnly(const std::string& path, const std::string& bytes) {
  SHCreateDirectoryExA(nullptr, path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

TEST(PayloadScenarios, InstallThenRemovalLeavesThePrefixAsItWas) {
  PayloadProduct product;
  const Listing before = product.TakeListing();

  const testing_support::ProgramRun install =
      testing_support::RunProgram(product.Installer(), {"/silent", "/norestart"}, product.Distribution());
  EXPECT_TRUE(install.boxes.empty()) << install.boxes.front();
  ASSERT_EQ(install.exitCode, 0u);
  for (const PayloadProduct::File& file : product.Files())
    ASSERT_EQ(FileBytes(file.target), FileBytes(product.Distribution() + "\\" + file.name)) << file.target;
  EXPECT_NE(GetFileAttributesA(product.ShortcutFile().c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, product.RegistryKey(), "Payload"), "installed");
  EXPECT_TRUE(RegistryText(HKEY_LOCAL_MACHINE, std::string(testing_support::kUninstallKeys) + "\\" + product.Name(),
                           "UninstallString"));
  EXPECT_EQ(GetFileAttributesA(product.Journal().c_str()), INVALID_FILE_ATTRIBUTES)
      << "a complete run keeps no journal";

  const testing_support::ProgramRun removal =
      testing_support::RunProgram(product.SystemCopy(), {"/u", product.RecordPath()}, product.Distribution());
  // The question is answered Yes by the runner.
  EXPECT_EQ(removal.boxes, (std::vector<std::string>{"Corvane removal: Are you sure you want to remove " +
                                                         product.Name() + " and all of its components?",
                                                     "Complete: Uninstall Successful."}));
  EXPECT_EQ(removal.exitCode, 0u);
  // The removal cannot delete its own running copy: that goes at the next
  // restart. Nothing else stays, no empty folder either.
  EXPECT_EQ(WithoutSizes(product.Differences(before, product.TakeListing())),
            (std::vector<std::string>{OnlyTheInstallerCopyStays(product)}));
}

// A folder stands where a file of the second half goes: the run fails
// there. Everything it did is taken back: a read-only file it had replaced
// comes back byte for byte with its attribute, a registry value it had
// overwritten gets its old data back, and no record or programs-list entry
// is left.
TEST(PayloadScenarios, AFailureHalfWayLeavesThePrefixExactlyAsItWas) {
  PayloadProduct product;
  const std::vector<PayloadProduct::File>& files = product.Files();
  const PayloadProduct::File& replaced = files[5];
  const PayloadProduct::File& blocked = files[31];
  const std::string oldBytes = "the user's own file, older than the product";
  WriteReadOnly(replaced.target, oldBytes);
  ASSERT_TRUE(SHCreateDirectoryExA(nullptr, blocked.target.c_str(), nullptr) == ERROR_SUCCESS);
  {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, product.RegistryKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Payload", 0, REG_SZ, reinterpret_cast<const BYTE*>("before"), 7);
    RegCloseKey(key);
  }
  const testing_support::TempDir logFolder;  // outside the listing
  const std::string log = logFolder.File("install.log");
  const Listing before = product.TakeListing();

  const testing_support::ProgramRun run = testing_support::RunProgram(
      product.Installer(), {"/silent", "/norestart", "/log=" + log}, product.Distribution());
  EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
  EXPECT_EQ(run.exitCode, 1603u);

  EXPECT_EQ(product.Differences(before, product.TakeListing()), std::vector<std::string>{});
  EXPECT_EQ(FileBytes(replaced.target), oldBytes);
  EXPECT_EQ(GetFileAttributesA(replaced.target.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, product.RegistryKey(), "Payload"), "before");
  const std::vector<std::string> lines = Lines(log);
  EXPECT_TRUE(AnyLineStarts(lines, "Corvane error: Unable to install " + blocked.name)) << FileBytes(log);
  EXPECT_TRUE(AnyLineStarts(lines, "Rolling back the installation of " + product.Name())) << FileBytes(log);
}

// A button pressed from a thread of its own, as the pressing of the button
// that starts the run lasts as long as the run; `done` is set when the
// program has handled the click.
void PressFromAThread(HWND button, const NamedEvent& done) {
  const HANDLE set = done.Handle();
  std::thread([button, set] {
    SendMessageW(button, BM_CLICK, 0, 0);
    SetEvent(set);
  }).detach();
}

// Cancel while the run is in the middle of its files (held there by a COM
// server that serves the window while it registers): the run stops at the
// next file, takes everything back and ends with 1602, asking nothing.
TEST(PayloadScenarios, CancelInTheWizardDuringTheCopyLeavesThePrefixAsItWas) {
  PayloadOptions options;
  options.silent = false;
  options.waitingServer = true;
  PayloadProduct product(options);
  NamedEvent serverReady, serverRelease;
  SetEnvironmentVariableA("VENTARA_SERVER_READY", serverReady.Name().c_str());
  SetEnvironmentVariableA("VENTARA_SERVER_RELEASE", serverRelease.Name().c_str());
  const Listing before = product.TakeListing();

  program_driver::ProgramProcess corvane(product.Installer(), {}, product.Distribution());
  SetEnvironmentVariableA("VENTARA_SERVER_READY", nullptr);
  SetEnvironmentVariableA("VENTARA_SERVER_RELEASE", nullptr);
  ASSERT_EQ(WaitForInputIdle(corvane.Handle(), kRunLimitMs), 0u);
  const HWND wizard = wizard_pilot::FindWizard(corvane.Id());
  ASSERT_TRUE(wizard) << "no wizard";
  // Next on every page until the run holds in the middle of its files.
  bool held = false;
  for (int page = 0; page < 10 && !held; ++page) {
    auto clicked = std::make_unique<NamedEvent>();
    PressFromAThread(GetDlgItem(wizard, IDC_WIZARD_NEXT), *clicked);
    const HANDLE either[] = {serverReady.Handle(), clicked->Handle(), corvane.Handle()};
    const DWORD woken = WaitForMultipleObjects(3, either, FALSE, kRunLimitMs);
    ASSERT_NE(woken, WAIT_OBJECT_0 + 2) << "Corvane ended before its run";
    ASSERT_NE(woken, WAIT_TIMEOUT);
    held = woken == WAIT_OBJECT_0;
    clicked.release();  // the pressing thread may still set it
  }
  ASSERT_TRUE(held) << "the run never reached the server";
  const std::string halfWay = product.Files()[product.Files().size() / 2 - 1].target;
  EXPECT_EQ(FileBytes(halfWay), FileBytes(product.Distribution() + "\\" + product.Files()[product.Files().size() / 2 - 1].name))
      << "the files before the server are not there while it registers";

  DWORD_PTR ignored = 0;
  ASSERT_TRUE(SendMessageTimeoutW(GetDlgItem(wizard, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &ignored));
  serverRelease.Set();
  EXPECT_EQ(corvane.Wait(kRunLimitMs), 1602u);
  EXPECT_EQ(program_driver::FindMessageBox(corvane.Handle()).window, nullptr);
  EXPECT_EQ(product.Differences(before, product.TakeListing()), std::vector<std::string>{});
}

// Killed while it waits for the program it runs after the installation
// (the program tells when it has started), then run again: the second run
// takes back what the first did, from the journal the first left, and
// installs anew; the removal then leaves nothing behind, no folder of the
// first run either.
TEST(PayloadScenarios, ARunKilledWhileItWaitsThenRepeatedThenRemovedLeavesNothing) {
  NamedEvent programReady, programRelease;
  const testing_support::TempDir heldFolder;
  const std::string held = heldFolder.File("held.txt");
  testing_support::WriteBytes(held, "held by the program run after the installation");
  PayloadOptions options;
  options.postInstallParameters = "hold \"" + held + "\" " + programReady.Name() + " " + programRelease.Name();
  PayloadProduct product(options);
  const std::string journal = product.Journal();
  const Listing before = product.TakeListing();

  const std::string firstLog = heldFolder.File("first.log");
  {
    program_driver::ProgramProcess first(product.Installer(), {"/silent", "/norestart", "/log=" + firstLog},
                                         product.Distribution());
    const HANDLE either[] = {programReady.Handle(), first.Handle()};
    ASSERT_EQ(WaitForMultipleObjects(2, either, FALSE, kRunLimitMs), WAIT_OBJECT_0)
        << "the program after the installation did not start: " << FileBytes(firstLog);
    ASSERT_TRUE(TerminateProcess(first.Handle(), 1));
    EXPECT_EQ(first.Wait(kRunLimitMs), 1u);
  }
  // The program goes on; told to end, it ends, and the next run's copy of
  // it ends at once.
  programRelease.Set();
  EXPECT_EQ(FileBytes(product.Files().back().target),
            FileBytes(product.Distribution() + "\\" + product.Files().back().name))
      << "the killed run had not copied its files";
  EXPECT_NE(GetFileAttributesA(journal.c_str()), INVALID_FILE_ATTRIBUTES) << "the killed run left no journal";

  const std::string log = heldFolder.File("again.log");
  const testing_support::ProgramRun again = testing_support::RunProgram(
      product.Installer(), {"/silent", "/norestart", "/log=" + log}, product.Distribution());
  EXPECT_TRUE(again.boxes.empty()) << again.boxes.front();
  ASSERT_EQ(again.exitCode, 0u);
  const std::vector<std::string> lines = Lines(log);
  EXPECT_TRUE(AnyLineStarts(lines, "Undoing the earlier installation of " + product.Name())) << FileBytes(log);
  EXPECT_TRUE(AnyLineStarts(lines, "Not undone: the program " + product.Distribution() + "\\after-install.exe ran"))
      << FileBytes(log);
  EXPECT_EQ(GetFileAttributesA(journal.c_str()), INVALID_FILE_ATTRIBUTES);

  const testing_support::ProgramRun removal = testing_support::RunProgram(
      product.SystemCopy(), {"/u", product.RecordPath(), "/silent"}, product.Distribution());
  EXPECT_TRUE(removal.boxes.empty()) << removal.boxes.front();
  EXPECT_EQ(removal.exitCode, 0u);
  EXPECT_EQ(WithoutSizes(product.Differences(before, product.TakeListing())),
            (std::vector<std::string>{OnlyTheInstallerCopyStays(product)}));
}

}  // namespace
