// The record's writer under Wine: the record in the system folder as
// bytes and through the XML layer, the programs-list entry, the installer's
// copy and its shared count, and a removal of what was recorded.
#include "installer/steps/win32/uninstall_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/steps/win32/uninstaller.h"
#include "installer/system/win32/file_version_info.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "win32_kit/registry_key.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using install_testing::TestProduct;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Follows each character with a zero byte, which is little-endian UTF-16 for ASCII: "<?" gives 3C
// 00 3F 00. Text outside ASCII would come out wrong, as its code units are not its bytes with a
// zero added.
std::string Utf16Bytes(const std::string& ascii) {
  std::string bytes;
  for (const char c : ascii) bytes += std::string(1, c) + '\0';
  return bytes;
}

// An absent attribute comes back as "<missing>", so a failed comparison shows it in the output and
// it can't be mistaken for an attribute that is present but empty.
std::string Attr(const XmlElement& element, const char* name) {
  const std::string* value = element.Attribute(name);
  return value ? *value : "<missing>";
}

// Sets the name and the destination and leaves the other fields at their defaults; a test that
// needs a group or a conduit sets it afterwards.
TPalmInstallerFile PcFile(const std::string& name, const std::string& destination) {
  TPalmInstallerFile file;
  file.fileName = name;
  file.destination = destination;
  return file;
}

// An installation as the file step leaves it: a new folder with a file in
// it, both made and recorded.
struct Installed {
  TempDir temp;
  std::string folder, file;
  Installed(TPalmInstaller& in, const std::string& folderName = "Вентара & Co's") {
    // The folder name arrives as UTF-8 but CreateDirectoryA takes the ANSI code page, so it is
    // converted once here. The same converted string goes to the disk, into the record and into
    // the tests' comparisons.
    folder = temp.Path() + "\\" + platform::Utf8ToAnsi(folderName);
    file = folder + "\\ventcond.dll";
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteBytes(file, "MZ");
    // Listing the file gives the product something to install on the PC. With handheld or unchosen
    // files alone the writer leaves no record at all, as the first test shows.
    in.installationFiles.push_back(PcFile("ventcond.dll", folder));
    // The folder is recorded ahead of its file, and the tests below count on that order when they
    // read children[0] and children[1].
    in.uninstallRecord.AddDirectoryDeletion(folder);
    in.uninstallRecord.AddFileDeletion(file);
  }
};

// What the record's writer reported: its failed steps, one a line; empty
// when every step was made.
std::string RecordFailures(TPalmInstaller& in) {
  std::string joined;
  // The line break goes between failures and not after the last, so a single failure compares
  // equal to its bare text and a '\n' in the result means at least two.
  for (const std::string& failure : WriteUninstallRecord(in)) joined += (joined.empty() ? "" : "\n") + failure;
  return joined;
}

// With no file bound for the PC, the writer must leave all its outputs alone: the record's text
// and file, the programs-list entry, the installer's copy and the copy's count.
TEST(WriteUninstallRecord, AHandheldOnlyProductLeavesNothing) {
  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  in.installationFiles.push_back(PcFile("app.prc", "$palm_device"));
  // This file does have a PC destination. It is put in group 1, which the test doesn't select, so
  // the group alone keeps it from counting as installed.
  TPalmInstallerFile declined = PcFile("extra.dll", "C:\\Extra");
  declined.ungrouped = false;
  declined.fileGroup = 1;
  in.installationFiles.push_back(std::move(declined));
  // Kept for comparison, since the writer may not even add elements to the record in memory when
  // it has nothing to save.
  const std::string before = in.uninstallRecord.Text();
  EXPECT_EQ(RecordFailures(in), "");
  EXPECT_EQ(in.uninstallRecord.Text(), before);
  EXPECT_FALSE(platform::FileExists(product.RecordPath(0)));
  EXPECT_FALSE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey()));
  EXPECT_FALSE(platform::FileExists(product.SystemCopy()));
  // nullopt means that there is no count value at all, which differs from a count of 0.
  EXPECT_EQ(SharedFileCount(product.SystemCopy()), std::nullopt);
}

// Follows one installation through the writer's steps in their order: the record is saved, the
// entry is made, the installer is copied and counted.
TEST(WriteUninstallRecord, SavesTheRecordRegistersTheUninstallerAndCopiesTheInstaller) {
  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  Installed installed(in);
  in.genDebugLog = true;
  in.logPath = installed.temp.File("qlinstall.log");
  EXPECT_EQ(RecordFailures(in), "");
  // Comparing the whole list fixes the order of the steps and also shows that no error line came
  // between them. The "\r" belongs to each logged line.
  EXPECT_EQ(testing_support::ReadLines(in.logPath),
            (std::vector<std::string>{"loading registry for uninstall init.\r", "Applying uninstall string to registry\r",
                                      "copying installer to system directory\r"}));

  const std::string record = product.RecordPath(0);
  const std::string bytes = ReadBytes(record);
  // FF FE is the byte order mark of little-endian UTF-16. With the 39 characters of the
  // declaration at two bytes each, the head is 2 + 78 = 80 bytes long.
  const std::string head = "\xFF\xFE" + Utf16Bytes("<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(bytes.substr(0, head.size()), head);

  // The bytes above prove the encoding; loading the file again proves that the rest is a
  // well-formed document.
  const XmlElement root = LoadXmlDocument(record);
  EXPECT_EQ(root.name, "Uncorvane");
  EXPECT_EQ(Attr(root, "xsi:noNamespaceSchemaLocation"), in.uninstallSchemaLocation);
  // ASSERT stops the test here on a wrong count, because the lines below index the children: the
  // folder, the file and the entry's own key.
  ASSERT_EQ(root.children.size(), 3u) << "no HotSync folder without a conduit";
  EXPECT_EQ(Attr(root.children[0], "deletionPath"), installed.folder);
  EXPECT_EQ(Attr(root.children[1], "deletionPath"), installed.file);
  EXPECT_EQ(Attr(root.children[2], "deletionType"), "RegistryKey");
  // The leading backslash stands where a root name could be. The player takes such a path as lying
  // below HKEY_LOCAL_MACHINE, which is where the entry is made.
  EXPECT_EQ(Attr(root.children[2], "deletionPath"), "\\" + product.UninstallKey());

  // The record's path is quoted in the command and the program's path is not. The tests that build
  // this command by hand have to use the same form.
  EXPECT_EQ(install_testing::ReadString(HKEY_LOCAL_MACHINE, product.UninstallKey(), "UninstallString"),
            product.SystemCopy() + " /u \"" + record + "\"");
  EXPECT_EQ(install_testing::ReadString(HKEY_LOCAL_MACHINE, product.UninstallKey(), "DisplayName"), product.Name());
  EXPECT_EQ(GetFileVersionText(product.SystemCopy()), "1.2.3.4");
  EXPECT_EQ(SharedFileCount(product.SystemCopy()), 1u);
}

// Installing the product again keeps one record and one entry; what an
// earlier installation made and a later one did not make again is still
// removed by the one removal left.
TEST(WriteUninstallRecord, AReinstallReplacesTheRecordAndEntryAndCountsTheCopyOnce) {
  TestProduct product;
  // Holding every run until the end keeps its temporary folder object alive while later runs are
  // made, so the final removal has the files of all three to find.
  std::vector<std::unique_ptr<Installed>> runs;
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    // A new installer object for each run carries nothing over in memory; the earlier runs'
    // changes can reach the new record only through what is stored on the machine.
    TPalmInstaller in;
    product.Prepare(in);
    // Only the first run names a publisher: the entry is written anew.
    if (n == 0) in.publisher = "Ventara";
    runs.push_back(std::make_unique<Installed>(in, "run " + std::to_string(n)));
    EXPECT_EQ(RecordFailures(in), "");
    EXPECT_TRUE(platform::FileExists(product.RecordPath(0)));
    EXPECT_FALSE(platform::FileExists(product.RecordPath(1))) << "a second record";
    EXPECT_EQ(install_testing::ReadString(HKEY_LOCAL_MACHINE, product.UninstallKey(), "UninstallString"),
              product.SystemCopy() + " /u \"" + product.RecordPath(0) + "\"");
    // nullopt for the later runs shows that the first run's Publisher value was dropped. Writing
    // over the old entry value by value would have left it behind.
    EXPECT_EQ(install_testing::ReadString(HKEY_LOCAL_MACHINE, product.UninstallKey(), "Publisher"),
              n == 0 ? std::optional<std::string>("Ventara") : std::nullopt);
    EXPECT_EQ(SharedFileCount(product.SystemCopy()), 1u);
    // This run's folder and file, the entry's key, and each earlier run's
    // folder and file, once each.
    const XmlElement root = LoadXmlDocument(product.RecordPath(0));
    // For n = 0, 1 and 2 that makes 3, 5 and 7 elements. A key taken over from the earlier record
    // as well as added anew would make one too many.
    EXPECT_EQ(root.children.size(), static_cast<std::size_t>(3 + 2 * n));
    for (const auto& run : runs) {
      // Matches are counted, each comparison adding 0 or 1, so that an element taken over twice
      // fails as surely as a lost one.
      std::size_t folders = 0, files = 0;
      for (const XmlElement& e : root.children) {
        folders += Attr(e, "deletionPath") == run->folder;
        files += Attr(e, "deletionPath") == run->file;
      }
      EXPECT_EQ(folders, 1u) << run->folder;
      EXPECT_EQ(files, 1u) << run->file;
    }
  }

  RecordingUi ui;
  // The removal starts from a fresh installer object as well, so the record on disk is its one
  // source for what to delete.
  TPalmInstaller player;
  player.installerPath = product.SystemCopy();
  // false means that no restart is left for the user to make; a file in use would have changed
  // that.
  EXPECT_FALSE(Uninstall(player, product.RecordPath(0), ui));
  for (const auto& run : runs) {
    EXPECT_FALSE(platform::FileExists(run->file)) << run->file;
    EXPECT_FALSE(platform::DirectoryExists(run->folder)) << run->folder;
  }
  EXPECT_FALSE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey()));
  // Three installations counted the copy once, so one removal is enough to take the count away
  // altogether.
  EXPECT_EQ(SharedFileCount(product.SystemCopy()), std::nullopt);
  EXPECT_EQ(player.uninstallMessages, "");
}

// Whatever the file the entry names has become, the reinstall leaves one
// whole record in its place, naming this run's changes and those the
// earlier record's player would have made.
TEST(WriteUninstallRecord, AReinstallReplacesWhateverFileTheEntryNames) {
  struct Case {
    const char* name;
    std::string earlier;        // the earlier record's bytes; the file it deletes follows
    std::size_t elements;       // in the new record
    const char* logged;         // a line the log holds, or nothing
  };
  const std::string taken = "C:\\earlier\\taken.dll";
  // This run always adds three elements: folder, file and key. Only the first earlier file is a
  // readable record, so its one deletion makes the fourth, while unknownThing is not carried over.
  // The last file is well formed, but its root is not that of a record, so its deletion is
  // ignored.
  const Case cases[] = {
      {"an earlier record", "<?xml version=\"1.0\"?><Uncorvane><deletion deletionType=\"File\" deletionPath=\"" +
                                taken + "\"/><unknownThing/></Uncorvane>",
       4, "Replacing the record of the earlier installation "},
      {"no document", "<Uncorvane><deletion", 3, "Replacing the record of the earlier installation "},
      {"another document", "<?xml version=\"1.0\"?><installation><deletion deletionType=\"File\" deletionPath=\"" +
                               taken + "\"/></installation>",
       3, "Replacing the record of the earlier installation "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProduct product;
    WriteBytes(product.RecordPath(0), c.earlier);
    // The entry is made by hand, as an earlier installation would have left it, because its
    // command is what names the earlier record.
    const win32_kit::RegistryKey key =
        win32_kit::RegistryKey::Create(HKEY_LOCAL_MACHINE, product.UninstallKey(), KEY_SET_VALUE);
    const std::string command = product.SystemCopy() + " /u \"" + product.RecordPath(0) + "\"";
    // The length includes the terminating zero, which REG_SZ data is expected to hold.
    RegSetValueExA(key.Get(), "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
    TPalmInstaller in;
    product.Prepare(in);
    Installed installed(in);
    in.genDebugLog = true;
    in.logPath = installed.temp.File("qlinstall.log");
    EXPECT_EQ(RecordFailures(in), "");

    EXPECT_FALSE(platform::FileExists(product.RecordPath(1)));
    const XmlElement root = LoadXmlDocument(product.RecordPath(0));
    EXPECT_EQ(root.children.size(), c.elements);
    EXPECT_EQ(Attr(root.children[0], "deletionPath"), installed.folder);
    // What is taken over follows this run's own elements, hence index 3. The path in it was never
    // created on disk; just its text has to survive.
    if (c.elements == 4) {
      EXPECT_EQ(Attr(root.children[3], "deletionPath"), taken) << "taken over";
    }
    const std::vector<std::string> log = testing_support::ReadLines(in.logPath);
    // rfind with position 0 tests for a prefix, so whatever the line goes on to say after the
    // expected words is not compared.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [&](const std::string& line) { return line.rfind(c.logged, 0) == 0; }))
        << c.logged;
  }
}

TEST(WriteUninstallRecord, AFailedStepIsReportedAndTheLaterStepsAreStillMade) {
  // A product name Windows refuses in a file name: the record cannot be
  // saved, the programs-list entry and the copy are still made.
  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  // Windows forbids '|' in file names but allows it in registry key names, so this one name breaks
  // the saving of the record and nothing else.
  const std::string name = product.Name() + " a|b";
  // Set after Prepare, which would otherwise put the fixture's own name in its place.
  in.productName = name;
  Installed installed(in);
  in.genDebugLog = true;
  in.logPath = installed.temp.File("qlinstall.log");
  EXPECT_EQ(RecordFailures(in), "Unable to save uninstall information");
  const std::vector<std::string> log = testing_support::ReadLines(in.logPath);
  // The usual three lines and one for the error, which sits at index 1, directly after the line of
  // the step it belongs to.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].rfind("Error saving uninstall info: ", 0), 0u) << log[1];
  EXPECT_NE(log[1].find(name), std::string::npos) << "the engine's message names the file: " << log[1];
  EXPECT_EQ(log[2], "Applying uninstall string to registry\r");
  // Spelled out here because product.UninstallKey() belongs to the name without the suffix. For
  // the same reason the test removes this key itself.
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
  EXPECT_EQ(install_testing::ReadString(HKEY_LOCAL_MACHINE, key, "DisplayName"), name);
  install_testing::RemoveKeyTree(HKEY_LOCAL_MACHINE, key);
  EXPECT_EQ(SharedFileCount(product.SystemCopy()), 1u);
}

// Covers a failure on the conduit side: it is reported as one failed step, and the record and the
// entry are written all the same.
TEST(WriteUninstallRecord, AConduitProductNamesTheHotSyncFolderAndSavesTheRecordWithoutAConduitManager) {
  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  Installed installed(in);
  in.installationFiles.back().conduit = std::make_unique<TConduitSettings>();
  in.installationFiles.back().conduit->fileName = installed.file;
  in.installationFiles.back().conduit->creatorID = "TRvk";
  // This folder is named but not created, so no Conduit Manager library can be loaded from it.
  in.hotSyncDirectory = installed.temp.File("no Palm Desktop here");
  const std::string failures = RecordFailures(in);
  // The reason follows: which library could not be read, and why.
  EXPECT_EQ(failures.rfind("Problem Finding Registry Key: cannot open " + in.hotSyncDirectory, 0), 0u) << failures;
  EXPECT_EQ(failures.find('\n'), std::string::npos) << "one failed step: " << failures;
  const XmlElement root = LoadXmlDocument(product.RecordPath(0));
  ASSERT_EQ(root.children.size(), 4u);
  // The HotSync folder comes after the three usual elements and holds its path as text, not in an
  // attribute.
  EXPECT_EQ(root.children[3].name, "hotSyncPath");
  EXPECT_EQ(root.children[3].text, in.hotSyncDirectory);
  EXPECT_TRUE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey()));
}

TEST(WriteUninstallRecord, WhatWasRecordedIsRemovedAndTheCountsComeBack) {
  // The names hold characters that XML reserves and letters outside ASCII. The folder "a&amp;b;"
  // literally contains "&amp;": unescaped once too often, it would turn into "a&b;", and the real
  // folder would stay behind.
  const struct {
    const char* folderName;
    const char* productSuffix;
  } cases[] = {{"Вентара & Co's", " Вентара"}, {"plain", ""}, {"a&amp;b; [x] {y} 'z'", " R&D's"}};
  for (const auto& c : cases) {
    const char* folderName = c.folderName;
    TestProduct product(platform::Utf8ToAnsi(c.productSuffix));
    install_testing::SetSharedCount(product.SystemCopy(), 1);  // another product's installation
    // The other product's copy has to be there as a file too, since the end of the test checks
    // that the removal leaves it in place.
    ASSERT_TRUE(CopyFileA(product.Program().c_str(), product.SystemCopy().c_str(), FALSE));
    TPalmInstaller in;
    product.Prepare(in);
    Installed installed(in, folderName);
    EXPECT_EQ(RecordFailures(in), "") << folderName;
    // The count goes from 1 to 2 with this installation and back to 1 with its removal; a copy
    // whose count is above zero stays.
    EXPECT_EQ(SharedFileCount(product.SystemCopy()), 2u);

    RecordingUi ui;

    TPalmInstaller player;
    player.installerPath = product.SystemCopy();  // started as the programs list starts it
    EXPECT_FALSE(Uninstall(player, product.RecordPath(0), ui));
    EXPECT_FALSE(platform::FileExists(installed.file)) << folderName;
    EXPECT_FALSE(platform::DirectoryExists(installed.folder)) << folderName;
    EXPECT_FALSE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey()));
    EXPECT_FALSE(platform::FileExists(product.RecordPath(0)));
    EXPECT_EQ(SharedFileCount(product.SystemCopy()), 1u);
    EXPECT_TRUE(platform::FileExists(product.SystemCopy()));
    EXPECT_EQ(player.uninstallMessages, "");
    // back() on an empty list is undefined, so the test stops here if no box was shown.
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "Uninstall Successful.");
  }
}

}  // namespace
}  // namespace installer
