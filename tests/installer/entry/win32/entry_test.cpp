// Corvane's program entry and run control in this process, with a test
// user interface answering the boxes: the rights check, the system-folder
// check, the install log, the restart handling, the silent run and the
// order of the installation run.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/entry/win32/corvane_entry.h"
#include "installer/entry/win32/execute_installation.h"
#include "installer/steps/win32/installation_run.h"
#include "installer/system/win32/user_rights.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tests/installer/settings_fixture.h"
#include "tests/installer/win32/recording_progress.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/restricted_thread.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/process_runner.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using install_testing::RecordingProgress;
using install_testing::ShownBox;
using installer_test::SettingsFolder;

// The parentheses matter: they call the count-and-character constructor and give 55 underscores,
// while braces would build the two characters "7_". Both tests that read the log's heading compare
// against this line.
const std::string kUnderline(55, '_');

// A distribution folder: settings.xml and a copy of the real Corvane.exe.
class Distribution {
public:
  // The member folder is complete before this body runs, so Program() can already be asked for a
  // path in it. The copy is checked with EXPECT because gtest's ASSERT macros return from the
  // function and do not compile in a constructor.
  Distribution() {
    EXPECT_TRUE(CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), Program().c_str(), FALSE));
  }
  std::string Program() const { return folder.File("Corvane.exe"); }
  std::string Log() const { return folder.File("install.log"); }
  SettingsFolder folder;
};

// A silent product with nothing the run installs without a choice: one file
// in a group, which no silent run chooses.
std::string SilentGroupedProduct(const std::string& extra = "") {
  // The parameter extra goes in among the direct children of the installation element, so a test
  // can add settings such as genDebugLog or an engine installer. The file names group 1, and with
  // no choice made for that group the run has nothing to copy and still ends as installed.
  return "<installation><productName>Ventara</productName><silentMode>1</silentMode>" + extra +
         "<fileGroup><id>1</id><description>Extras</description></fileGroup>"
         "<installationFile><fileName>extra.txt</fileName><fileGroup>1</fileGroup></installationFile>"
         "</installation>";
}

std::vector<std::string> FirstLines(const std::string& path, std::size_t count) {
  std::vector<std::string> lines = testing_support::ReadLines(path);
  // A log shorter than count comes back whole, so the caller's comparison fails and prints the
  // lines that were there. The lines keep their "\r", which is why the expected texts carry it.
  if (lines.size() > count) lines.resize(count);
  return lines;
}

TEST(RunCorvane, WithoutTheRightsOnlyTheRightsBoxIsShownAndNothingIsRead) {
  Distribution product;
  // The document and the switch below both ask for a log, so a run that got as far as the settings
  // would leave one behind. That makes the missing file at the end a proof that nothing was read.
  product.folder.Write(SilentGroupedProduct("<genDebugLog>1</genDebugLog>"), {"extra.txt"});
  RecordingUi ui;
  int code = 0;
  {
    // The restriction lives in this block alone. The exit code is declared outside it so that it
    // outlasts the restricted call, and the checks run afterwards.
    install_testing::RestrictedThread restricted;
    code = RunCorvane({product.Program(), "/log=" + product.Log()}, ui);
  }
  EXPECT_EQ(code, 1603);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "You must have Power User or Administrative privleges\n\rto run this installation");
  EXPECT_EQ(ui.boxes[0].caption, "Insufficient rights");
  EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Error);
  EXPECT_FALSE(platform::FileExists(product.Log())) << "the settings were read";
}

TEST(CreateInstaller, AReadOnlySystemFolderShowsReadOnlyAndThenTheFailure) {
  testing_support::TempDir dir;
  // Wine keeps no read-only mark on a folder; the check reads nothing but
  // the mark, so a marked file stands in for the system folder.
  const std::string system = dir.File("system32");
  testing_support::WriteBytes(system, "");
  {
    RecordingUi ui;
    EXPECT_NE(CreateInstaller(ui, system), nullptr);
    EXPECT_TRUE(ui.boxes.empty());
  }
  ASSERT_TRUE(SetFileAttributesA(system.c_str(), FILE_ATTRIBUTE_READONLY));
  // Reads the mark back, so that a file system that drops it fails here and not in the check under
  // test.
  ASSERT_TRUE(GetFileAttributesA(system.c_str()) & FILE_ATTRIBUTE_READONLY);
  RecordingUi ui;
  EXPECT_EQ(CreateInstaller(ui, system), nullptr);
  // The mark is taken off before the ASSERT below, which may leave the test early: Windows does
  // not delete a read-only file, and the temporary folder has to be removed at the end.
  SetFileAttributesA(system.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, "read only");
  EXPECT_EQ(ui.boxes[0].caption, "");
  EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Error);
  EXPECT_EQ(ui.boxes[1].text,
            "Unable to complete installation: \n\rCurrent User does not have appropriate permissions for this "
            "installation");
  EXPECT_EQ(ui.boxes[1].caption, "Corvane error");
  EXPECT_EQ(ui.boxes[1].icon, TBoxIcon::Error);
}

TEST(CreateInstaller, ThisPrefixsSystemFolderIsWritable) {
  RecordingUi ui;
  EXPECT_NE(CreateInstaller(ui), nullptr);
  EXPECT_TRUE(ui.boxes.empty());
}

// Tells whether the privilege is enabled in the process token, not merely present in it:
// PrivilegeCheck sets its result to TRUE for an enabled privilege. A token that cannot be opened
// counts as not enabled.
bool ShutdownPrivilegeEnabled() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  PRIVILEGE_SET set{};
  // PRIVILEGE_SET has room for one entry as declared, so a single privilege needs no larger
  // buffer.
  set.PrivilegeCount = 1;
  LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &set.Privilege[0].Luid);
  BOOL held = FALSE;
  PrivilegeCheck(token, &set, &held);
  CloseHandle(token);
  return held;
}

// Each row gives the three flags, the answers to the boxes, and what must follow. The flag
// noRestart outranks the other two: with force it turns one box and one restart into no box, no
// restart and RestartNeeded. When force and rebootNeeded are both set, the forced text wins and no
// question is asked. A declined restart also ends as RestartNeeded, so the caller can still report
// it through the exit code.
TEST(OfferRestart, TableOfRestartSituations) {
  const std::string forced =
      "Installation successful.  Your computer needs to be rebooted to complete the installation. Press OK to proceed";
  const std::string asked =
      "Install successful.  Your computer needs to be rebooted to complete the installation.  Do you want to restart "
      "now?";
  struct Case {
    const char* name;
    bool force, rebootNeeded, noRestart;
    std::vector<TBoxAnswer> answers;
    std::string box;
    TBoxButtons buttons;
    TBoxIcon icon;
    int restarts;
    TInstallationOutcome outcome;
  } cases[] = {
      {"nothing due", false, false, false, {}, "", TBoxButtons::Ok, TBoxIcon::None, 0, TInstallationOutcome::Installed},
      {"forced, even without a file waiting", true, false, false, {}, forced, TBoxButtons::Ok, TBoxIcon::None, 1,
       TInstallationOutcome::Installed},
      {"forced and a file waiting: one box", true, true, false, {}, forced, TBoxButtons::Ok, TBoxIcon::None, 1,
       TInstallationOutcome::Installed},
      {"forced but told never to restart", true, false, true, {}, "", TBoxButtons::Ok, TBoxIcon::None, 0,
       TInstallationOutcome::RestartNeeded},
      {"a file waiting, restart accepted", false, true, false, {TBoxAnswer::Yes}, asked, TBoxButtons::YesNo,
       TBoxIcon::Question, 1, TInstallationOutcome::Installed},
      {"a file waiting, restart declined", false, true, false, {TBoxAnswer::No}, asked, TBoxButtons::YesNo,
       TBoxIcon::Question, 0, TInstallationOutcome::RestartNeeded},
      {"a file waiting, told never to restart", false, true, true, {}, "", TBoxButtons::Ok, TBoxIcon::None, 0,
       TInstallationOutcome::RestartNeeded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The privilege belongs to the whole process and outlasts a case. The second and third rows
    // end with it enabled; without this reset the fourth, which expects no restart, would find it
    // still on.
    ASSERT_TRUE(SetPrivilege("SeShutdownPrivilege", false));
    TPalmInstaller in;
    in.forceRebootAfterInstall = c.force;
    in.rebootNeeded = c.rebootNeeded;
    in.noRestart = c.noRestart;
    RecordingUi ui;
    ui.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(OfferRestart(in, ui), c.outcome);
    // An empty text in the table stands for no box at all. The buttons and icon of such a row just
    // fill the columns and are not compared.
    if (c.box.empty()) {
      EXPECT_TRUE(ui.boxes.empty());
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, c.box);
      EXPECT_EQ(ui.boxes[0].caption, "Reboot Needed");
      EXPECT_EQ(ui.boxes[0].buttons, c.buttons);
      EXPECT_EQ(ui.boxes[0].icon, c.icon);
    }
    // Restarts are counted by the test interface, so a row that accepts one leaves the computer
    // running.
    EXPECT_EQ(ui.restarts, c.restarts);
    EXPECT_EQ(ShutdownPrivilegeEnabled(), c.restarts > 0) << "the privilege is enabled for the restart only";
  }
  // Cancelled, Failed and RestartNeeded map to the codes Windows Installer uses for the same
  // endings. RestartNeeded is therefore not zero although the installation itself succeeded.
  EXPECT_EQ(ExitCodeFor(TInstallationOutcome::Installed), 0);
  EXPECT_EQ(ExitCodeFor(TInstallationOutcome::Cancelled), 1602);
  EXPECT_EQ(ExitCodeFor(TInstallationOutcome::Failed), 1603);
  EXPECT_EQ(ExitCodeFor(TInstallationOutcome::RestartNeeded), 3010);
}

TEST(StartLog, TheVersionLineIsTheProgramsOwnVersion) {
  Distribution product;
  TPalmInstaller in;
  in.logPath = product.Log();
  in.installerPath = product.Program();
  in.StartLog();
  // The whole file is compared, not its beginning: StartLog writes these three lines and nothing
  // after them. The version macro is a string literal and joins its neighbours at compile time.
  EXPECT_EQ(testing_support::ReadBytes(product.Log()),
            "Beginning Install\r\n" CORVANE_PROJECT_VERSION "\r\n" + kUnderline + "\r\n");

  // StartLog takes the version from the file installerPath names, so pointing it at an XML file is
  // enough to make the lookup fail.
  in.installerPath = product.folder.File("settings.xml");
  testing_support::WriteBytes(in.installerPath, "<x/>");
  // Caught by hand, not with EXPECT_THROW, because the message has to name the file. Reaching
  // ADD_FAILURE means that nothing was thrown.
  try {
    in.StartLog();
    ADD_FAILURE() << "a file without version information gave a version";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Can't get file version information for " + in.installerPath);
  }
}

TEST(RunCorvane, AProgramWithoutVersionInformationCannotStartItsLog) {
  SettingsFolder folder;
  folder.Write(SilentGroupedProduct("<genDebugLog>true</genDebugLog>"), {"extra.txt"});
  const std::string program = folder.File("Corvane.exe");
  // RunCorvane runs inside the test process and takes this path as its first argument, so the text
  // file is read for its version but not started.
  testing_support::WriteBytes(program, "not a program");
  RecordingUi ui;
  EXPECT_EQ(RunCorvane({program, "/log=" + folder.File("install.log")}, ui), 1603);
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The log is started while the settings are loaded, so its failure arrives under the heading of
  // a settings failure, with the version message as the reason.
  EXPECT_EQ(ui.boxes[0].text,
            "The installer setting file was unable to load.  \n\rError in Installation Settings: Can't get file "
            "version information for " +
                program);
  EXPECT_EQ(ui.boxes[0].caption, "Installation Aborted");
}

TEST(RunCorvane, TheLogSwitchKeepsALogTheDocumentDoesNotAskFor) {
  Distribution product;
  product.folder.Write(SilentGroupedProduct(), {"extra.txt"});
  RecordingUi ui;
  EXPECT_EQ(RunCorvane({product.Program(), "/log=" + product.Log()}, ui), 0);
  // The streamed part is evaluated only when the expectation fails, so boxes[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].caption << ": " << ui.boxes[0].text;
  // The three heading lines come first, then the steps of the silent run in order, up to the point
  // where files are about to be installed. Later lines are left out of the comparison.
  EXPECT_EQ(FirstLines(product.Log(), 8),
            (std::vector<std::string>{"Beginning Install\r", CORVANE_PROJECT_VERSION "\r", kUnderline + "\r",
                                      "executing installation\r", "Creating form\r", "Silent mode with overrides\r",
                                      "initializing progress form\r", "progress form: about to install files\r"}));
}

TEST(ExecuteInstallation, ASilentRunChoosesEveryHotSyncUserAndNoLogWithoutGenDebugLog) {
  SettingsFolder folder;
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write(SilentGroupedProduct(), {"extra.txt"}));
  // The indices 0 and 2 leave a gap on purpose of the check below: the second chosen user must
  // carry index 2, not its position 1.
  in.hotSyncUsers = {{0, "Anna"}, {2, "Boris"}};
  RecordingUi ui;
  EXPECT_EQ(ExecuteInstallation(in, ui), TInstallationOutcome::Installed);
  ASSERT_EQ(in.installerUsers.size(), 2u);
  EXPECT_EQ(in.installerUsers[0].userName, "Anna");
  EXPECT_EQ(in.installerUsers[1].userIndex, 2);
  // The product has one file, so the list holds one entry, and -1 marks that file as not chosen.
  for (const TInstallerUser& user : in.installerUsers)
    EXPECT_EQ(user.fileChoices, std::vector<std::int16_t>{-1}) << "a grouped file is not installed silently";
  EXPECT_FALSE(platform::FileExists(in.logPath)) << "genDebugLog is false";
}

// The install log held by someone else: every line the run writes fails.
class HeldLog {
public:
  // Share mode 0 shuts out other opens until the handle is closed. OPEN_EXISTING requires the log
  // to be there already, so the settings that start it must be loaded before this object is made.
  explicit HeldLog(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
  }
  ~HeldLog() { CloseHandle(handle_); }
  // A copy would close the same handle a second time.
  HeldLog(const HeldLog&) = delete;
  HeldLog& operator=(const HeldLog&) = delete;

private:
  HANDLE handle_;
};

TEST(ExecuteInstallation, ASilentRunThatFailsShowsWhyAndEndsAsFailed) {
  install_testing::TestProduct product;
  SettingsFolder folder;
  // A file where the file's folder should be: the folder cannot be made.
  testing_support::WriteBytes(folder.File("blocked"), "");
  TPalmInstaller in;
  folder.Prepare(in);
  // The document forces a restart, which a successful run would offer in a box of its own. One box
  // and a restart count of zero therefore show that a failed run skips the offer.
  in.LoadSettings(folder.Write("<installation><productName>x</productName><silentMode>1</silentMode>"
                               "<forceRebootAfterInstall>1</forceRebootAfterInstall><installationFile>"
                               "<fileName>a.txt</fileName><destination>" +
                                   folder.File("blocked\\inside") + "</destination></installationFile></installation>",
                               {"a.txt"}));
  product.Prepare(in);
  RecordingUi ui;
  const TInstallationOutcome outcome = ExecuteInstallation(in, ui);
  EXPECT_EQ(outcome, TInstallationOutcome::Failed);
  EXPECT_EQ(ExitCodeFor(outcome), 1603);
  EXPECT_TRUE(in.runFailed);
  ASSERT_EQ(ui.boxes.size(), 1u) << "no restart after a failure";
  // rfind with position 0 matches at the start only, so this tests the prefix and leaves the
  // reason that follows open.
  EXPECT_EQ(ui.boxes[0].text.rfind("Unable to install a.txt", 0), 0u) << ui.boxes[0].text;
  EXPECT_EQ(ui.boxes[0].caption, "Corvane error");
  EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Error);
  EXPECT_EQ(ui.restarts, 0);
}

TEST(ExecuteInstallation, ARecordThatCannotBeSavedOrRegisteredIsToldInABoxEachAndTheRunIsTakenBack) {
  // A name longer than a file name and a registry key may be: neither the
  // record nor the programs-list entry can be made (loading refuses such a
  // name; it is set afterwards to reach the writer's own failures).
  install_testing::TestProduct product(std::string(260, 'x'));
  SettingsFolder folder;
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write("<installation><productName>x</productName><silentMode>1</silentMode>"
                               "<installationFile><fileName>a.txt</fileName><destination>" +
                                   folder.File("installed") + "</destination></installationFile></installation>",
                               {"a.txt"}));
  product.Prepare(in);
  RecordingUi ui;
  const TInstallationOutcome outcome = ExecuteInstallation(in, ui);
  EXPECT_EQ(outcome, TInstallationOutcome::Failed);
  // A product without its record could not be removed: nothing of it stays.
  EXPECT_FALSE(platform::FileExists(folder.File("installed\\a.txt"))) << "the files stay installed";
  // Taking the run back includes the folder it created, not just the file copied into it.
  EXPECT_FALSE(platform::DirectoryExists(folder.File("installed"))) << "the folder the run made stays";
  // Two boxes in this order mean that the failed record does not stop the attempt at the registry
  // entry: the person is told of both.
  ASSERT_EQ(ui.boxes.size(), 2u);
  const char* texts[] = {"Unable to save uninstall information", "Unable to write uninstall information to registry"};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ui.boxes[i].text, texts[i]);
    EXPECT_EQ(ui.boxes[i].caption, "Corvane Error");
    EXPECT_EQ(ui.boxes[i].icon, TBoxIcon::Error);
  }
}

TEST(RunInstallation, AFailureIsRaisedAndMarkedAsFailed) {
  SettingsFolder folder;
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write(SilentGroupedProduct("<genDebugLog>1</genDebugLog>"), {"extra.txt"}));
  RecordingProgress progress;
  {
    // Held only after LoadSettings, which has created the log by then. The block releases it
    // before the results are checked.
    HeldLog held(in.logPath);
    EXPECT_THROW(RunInstallation(in, progress), Exception);
  }
  EXPECT_TRUE(in.runFailed);
  // The list has no range and no "Now installing" entry, so the failure came before any installing
  // was announced, and the rollback was still shown.
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"action Rolling back...", "status Rolling back..."}))
      << "the run ended at its first log line, and was taken back";
}

TEST(RunInstallation, TheEngineInstallersRunFromTheInstallersFolderBeforeTheFiles) {
  SettingsFolder folder;
  const std::string engine = program_driver::BuiltProgramPath("recording_program.exe");
  // One recording program stands in for both engines. Each copy leaves a text file named after
  // itself, with its command line first and its working folder second. The space in the second
  // name also tests that such a path can be started.
  ASSERT_TRUE(CopyFileA(engine.c_str(), folder.File("JSync.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(engine.c_str(), folder.File("COM Setup.exe").c_str(), FALSE));
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write(SilentGroupedProduct("<jSyncInstaller><fileName>JSync.exe</fileName></jSyncInstaller>"
                                                    "<COMInstaller><fileName>COM Setup.exe</fileName>"
                                                    "<runHidden>0</runHidden></COMInstaller>"),
                               {"extra.txt"}));
  RecordingProgress progress;
  EXPECT_EQ(RunInstallation(in, progress), TRunOutcome::Completed);
  ASSERT_GE(progress.shown.size(), 5u);
  // The first five entries fix the order: the range, the Java engine, the COM engine, and then the
  // product's own files. The engines take no step of their own, as the first "step" follows the
  // product's line.
  EXPECT_EQ(std::vector<std::string>(progress.shown.begin(), progress.shown.begin() + 5),
            (std::vector<std::string>{"range 1", "action Now installing the Palm Java Conduit engine",
                                      "action Now installing the Palm COM Conduit engine",
                                      "action Now installing Ventara.", "step"}));
  const std::vector<std::string> java = testing_support::ReadLines(folder.File("JSync.txt"));
  ASSERT_EQ(java.size(), 2u);
  EXPECT_NE(java[0].find("JSync.exe"), std::string::npos);
  // The compared ending is nine characters long. JSync has no runHidden element and gets the
  // silent parameters, while the COM installer sets it to 0 and must get none.
  EXPECT_EQ(java[0].substr(java[0].size() - 9), " /s -a /s") << "hidden by default";
  // The recorded working folder has no separator at its end, so any at the end of sourceFolder are
  // stripped before comparing.
  EXPECT_EQ(java[1], platform::WithoutTrailingSeparators(in.sourceFolder)) << "started in the installer's folder";
  const std::vector<std::string> com = testing_support::ReadLines(folder.File("COM Setup.txt"));
  ASSERT_EQ(com.size(), 2u);
  EXPECT_EQ(com[0].find("/s"), std::string::npos) << "shown: no parameters";
}

}  // namespace
}  // namespace installer
