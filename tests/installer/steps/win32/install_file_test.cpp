// Installing files into PC folders, under Wine with real files, folders,
// processes holding files and COM servers. No HotSync user is chosen here,
// as for a product with PC files only.
#include "installer/steps/win32/install_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/installation_error.h"
#include "installer/uninstall_elements.h"
#include "platform/file.h"
#include "platform/shared_library.h"
#include "tests/installer/steps/win32/install_file_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/support/file_bytes.h"
#include "win32_kit/registry_key.h"

namespace installer {
namespace {

using install_testing::FileHolder;
using install_testing::FileInstallation;
using install_testing::PendingRenamesLock;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

using Lines = std::vector<std::string>;

// Gives the failure's text, or "no failure" on success, so one comparison covers both outcomes.
// Exceptions of other types pass through and fail the test. User index 0 is passed although these
// tests have no users, which is enough for PC folders.
std::string FailureOf(TPalmInstaller& in, std::size_t file) {
  try {
    InstallFileForUser(in, file, 0);
  } catch (const EInstallationError& e) {
    return e.what();
  }
  return "no failure";
}

// The `made` list of a case drives two expectations: the directory elements that come before the
// file's element in the record, and whether a "Creating directory" line is logged.
TEST_F(FileInstallation, MakesAMissingFolderAndRecordsEveryFolderItMadeTheInnermostFirst) {
  struct Case {
    const char* what;
    std::string destination;
    std::string folder;  // as expanded
    std::vector<std::string> made;  // the folders recorded, in order
  };
  const std::string root = place.Path();
  CreateDirectoryA((root + "\\existing").c_str(), nullptr);
  // The order matters: the third case makes the Ventara folder, so the last one finds it there and
  // records no folder. Run alone or earlier, the last case would have to expect a directory
  // element too.
  const Case cases[] = {
      {"an existing folder", root + "\\existing", root + "\\existing", {}},
      {"new nested folders: each of them, the parents after", root + "\\new\\deeper\\deepest",
       root + "\\new\\deeper\\deepest",
       {root + "\\new\\deeper\\deepest", root + "\\new\\deeper", root + "\\new"}},
      {"a macro and a folder below it", "$userinstalldir\\bin", root + "\\Ventara\\bin",
       {root + "\\Ventara\\bin", root + "\\Ventara"}},
      {"a macro at the end keeps its backslash", "$USERINSTALLDIR", root + "\\Ventara\\", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log and the record pile up over installations, so both are reset for each case.
    platform::RemoveFile(in.logPath);
    ForgetAppended();
    // The case's description serves as the file's contents, so reading it back shows that this
    // case's copy arrived and not one left by another.
    const std::size_t file = AddFile("ventara.prc", c.destination, c.what);
    InstallFileForUser(in, file, 0);

    const std::string target = c.folder.back() == '\\' ? c.folder + "ventara.prc" : c.folder + "\\ventara.prc";
    EXPECT_EQ(ReadBytes(target), c.what);
    std::string recorded;
    for (const std::string& made : c.made) recorded += DirectoryDeletionElement(made);
    EXPECT_EQ(Appended(), recorded + FileDeletionElement(target));
    Lines expected = {"Installing ventara.prc"};
    // One line names the full folder however many levels were made: "new\deeper\deepest" gives
    // three record elements but a single log line.
    if (!c.made.empty()) expected.push_back("Creating directory " + c.folder);
    expected.push_back("Installing ventara.prc to " + c.folder);
    EXPECT_EQ(LogLines(), expected);
    EXPECT_FALSE(in.rebootNeeded);
  }
}

TEST_F(FileInstallation, AFileHeldOpenIsReplacedAtRestartAndLaterFilesAreStillCopied) {
  // The list of pending renames belongs to the whole system, so this object lives until the test's
  // end, past the reading and cleaning of the list below.
  PendingRenamesLock pendingList;
  const std::string folder = place.File("bin");
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string held = folder + "\\held.dll", later = folder + "\\later.dll";
  WriteBytes(held, "old");
  const std::size_t first = AddFile("held.dll", folder, "new");
  const std::size_t second = AddFile("later.dll", folder, "later");
  {
    // Both installations run while the file is held. The second starts with rebootNeeded already
    // set and must still copy at once. The holder is gone before the contents are read, so the
    // "old" found then shows that letting go of the file does not bring the replacement about.
    FileHolder holder(held);
    InstallFileForUser(in, first, 0);
    EXPECT_TRUE(in.rebootNeeded);
    InstallFileForUser(in, second, 0);
  }
  EXPECT_EQ(ReadBytes(held), "old") << "replaced only at the next restart";
  EXPECT_EQ(ReadBytes(later), "later");
  // The held file is recorded under its final name, just like the one copied directly, not under
  // the name of the waiting copy.
  EXPECT_EQ(Appended(), FileDeletionElement(held) + FileDeletionElement(later));

  bool scheduled = false;
  for (const install_testing::PendingRename& rename : install_testing::PendingRenames()) {
    // Windows paths ignore case, so the listed target may differ from `held` in case alone.
    // Entries for other targets are left untouched.
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, rename.to.c_str(), -1, held.c_str(), -1) != CSTR_EQUAL)
      continue;
    scheduled = true;
    EXPECT_EQ(ReadBytes(rename.from), "new") << "the copy that will replace it";
    // Takes the entry off the list again, so that the next restart does not try to move a file of
    // this test.
    install_testing::ForgetPendingRenames(rename.from);
  }
  EXPECT_TRUE(scheduled);
}

TEST_F(FileInstallation, AFileThatCannotBeCopiedNamesTheFileTheTargetAndTheReason) {
  const std::string folder = place.File("bin");
  const std::string target = folder + "\\blocked.dll";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) && CreateDirectoryA(target.c_str(), nullptr))
      << "a folder where the file should go";
  const std::size_t file = AddFile("blocked.dll", folder);
  // Windows refuses to write a file over a folder with "access denied". The reason is fetched from
  // the system rather than spelled out, since its text depends on the system's language.
  EXPECT_EQ(FailureOf(in, file),
            "Unable to install blocked.dll to " + target + ": " + platform::SystemErrorText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Appended(), "") << "nothing was installed";
  // Unlike a file held open, this failure is reported at once and not put off to a restart.
  EXPECT_FALSE(in.rebootNeeded);
}

TEST_F(FileInstallation, UserFoldersNeedTheUserDataCallsAndAChosenUser) {
  const std::size_t file = AddFile("users.txt", "$PALMUSERDIR\\Ventara");
  // Both the calls and a user are missing here, and the missing calls are reported first. Setting
  // hasUserFolders then lets the same entry get as far as the missing user.
  EXPECT_EQ(FailureOf(in, file), "Unable to call UserData functions.\nThis installer requires Palm Desktop 3.1 or higher");
  in.hasUserFolders = true;
  EXPECT_EQ(FailureOf(in, file), "Unable to install users.txt to $PALMUSERDIR\\Ventara: no HotSync user is chosen");
  const std::size_t handheld = AddFile("app.prc", "$Palm_Device");
  EXPECT_EQ(FailureOf(in, handheld), "Unable to install app.prc to the handheld: no HotSync user is chosen");
  EXPECT_EQ(Appended(), "");
}

// Without the calls the request is passed over quietly: the file is installed, but there is no
// error, no log line about a notifier and no element to undo a registration.
TEST_F(FileInstallation, ANotifierIsNotRegisteredWithoutTheNotifierCalls) {
  const std::size_t file = AddFile("notify.dll", place.Path());
  in.installationFiles[file].registerAsNotifier = true;
  InstallFileForUser(in, file, 0);
  EXPECT_EQ(Appended(), FileDeletionElement(place.File("notify.dll")));
  EXPECT_EQ(LogLines(), (Lines{"Installing notify.dll", "Installing notify.dll to " + place.Path()}));
}

// The test's COM servers record in the registry that they were asked.
class ComServers : public FileInstallation {
protected:
  // The servers write below a key named by the process that loads them.
  static std::string Key() {
    // This finds the servers' entries only because the installer loads them into the test's own
    // process. Were they registered through a separate program, they would write below that
    // program's id and WasAsked would answer false.
    return "Software\\Ventara Tests\\COM servers\\" + std::to_string(GetCurrentProcessId());
  }

  void TearDown() override {
    // The key is this test's own; its parents go only when no other test's
    // keys are below them, since the registry refuses a key with subkeys.
    RegDeleteKeyA(HKEY_CURRENT_USER, Key().c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Ventara Tests\\COM servers");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Ventara Tests");
  }

  // The value's name is the full path of the installed library. A missing key, a missing value or
  // a value that is not a DWORD counts as not asked.
  static bool WasAsked(const std::string& path) {
    DWORD value = 0, size = sizeof value;
    return RegGetValueA(HKEY_CURRENT_USER, Key().c_str(), path.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) ==
               ERROR_SUCCESS &&
           value == 1;
  }
  static void Forget(const std::string& path) {
    const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(HKEY_CURRENT_USER, Key(), KEY_SET_VALUE);
    if (key) RegDeleteValueA(key.Get(), path.c_str());
  }
};

// The failing server and the file that is no library end in the same message; `asked` tells them
// apart, since only the former was loaded and ran its registration.
TEST_F(ComServers, RegistersTheServerOrSaysWhyNot) {
  struct Case {
    const char* library;  // beside the test, or a file that is no library
    bool asked;
    const char* failure;  // empty: registered
  };
  const Case cases[] = {
      {"com_server_sample.dll", true, ""},
      {"com_server_failing.dll", true, "Unable to load dll for registration"},
      {"com_server_without_export.dll", false, "Unable to register dll server for com_server_without_export.dll"},
      {"not_a_library.dll", false, "Unable to load dll for registration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    platform::RemoveFile(in.logPath);
    ForgetAppended();
    // The file named not_a_library.dll is not expected beside the test, so it gets plain text as
    // its contents; the others are copies of the built libraries.
    const std::string built = platform::ProgramFolder() + c.library;
    const std::size_t file =
        AddFile(c.library, place.Path(), platform::FileExists(built) ? ReadBytes(built) : "no library");
    in.installationFiles[file].registerDll = true;
    const std::string target = place.File(c.library);

    EXPECT_EQ(FailureOf(in, file), *c.failure ? c.failure : "no failure");
    EXPECT_EQ(WasAsked(target), c.asked);
    Forget(target);
    // A library still loaded would keep its file from being deleted or replaced. This holds for
    // the failing cases as well.
    EXPECT_EQ(GetModuleHandleA(target.c_str()), nullptr) << "the library is unloaded";
    // The file is recorded even when its registration fails, because it has been copied by then;
    // the element that undoes the registration is added only on success.
    EXPECT_EQ(Appended(),
              FileDeletionElement(target) + (*c.failure ? std::string() : UnRegisterDllElement(target)));
    EXPECT_EQ(LogLines(), (Lines{"Installing " + std::string(c.library),
                                 "Installing " + std::string(c.library) + " to " + place.Path(),
                                 "Registering " + std::string(c.library) + " with Windows"}));
  }
}

TEST_F(ComServers, AServerFindsTheLibrariesOfItsOwnFolder) {
  // The helper is kept in a subfolder, away from the test program, since Windows searches the
  // program's own folder by default and would find it there. That leaves the copy installed beside
  // the server as the one to load.
  const std::string helper = platform::ProgramFolder() + "com-server-helper\\com_server_helper.dll";
  const std::size_t first = AddFile("com_server_helper.dll", place.Path(), ReadBytes(helper));
  const std::size_t server =
      AddFile("com_server_dependent.dll", place.Path(), ReadBytes(platform::ProgramFolder() + "com_server_dependent.dll"));
  in.installationFiles[server].registerDll = true;
  // The helper goes first: the server is loaded and registered during its own installation, which
  // would fail if the library it depends on were not there yet.
  InstallFileForUser(in, first, 0);
  InstallFileForUser(in, server, 0);
  const std::string target = place.File("com_server_dependent.dll");
  EXPECT_TRUE(WasAsked(target));
  Forget(target);
  EXPECT_EQ(Appended(), FileDeletionElement(place.File("com_server_helper.dll")) + FileDeletionElement(target) +
                            UnRegisterDllElement(target));
}

}  // namespace
}  // namespace installer
