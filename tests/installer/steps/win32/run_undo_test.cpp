// Taking back a run that did not finish, step by step, in this process:
// each kind of change the steps make is made with the run's journal kept,
// then the journal is played back, and the places the change touched are
// listed before and after. Also a complete run (its kept copies go), the
// bar going back, and the journal a killed run leaves, played back by the
// next run even when it ends within an element.
#include "installer/steps/win32/run_undo.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/path_macros.h"
#include "installer/steps/win32/install_file.h"
#include "installer/steps/win32/registry_changes.h"
#include "installer/steps/win32/uninstall_record.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/system/win32/system_folders.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tests/installer/steps/win32/install_file_fixture.h"
#include "tests/installer/steps/win32/steps_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/recording_progress.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32/prefix_listing.h"

namespace installer {
namespace {

using install_testing::RecordingProgress;
using testing_support::Listing;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetText(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
  HKEY opened;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr), ERROR_SUCCESS);
  RegSetValueExA(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(opened);
}

// A model with a distribution folder, a place to install into, a registry
// key and a product of this process's own.
class UndoBench : public install_testing::InstallationModel {
public:
  UndoBench() : redirect_(temp_.Path()) {
    product.Prepare(in);
    install_testing::LogTo(in, distribution.Path());
    in.installerUsers.push_back(TInstallerUser(THotSyncUser{0, "Anna"}, in.installationFiles));
  }
  ~UndoBench() {
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    SetFileAttributesA(SharedFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(SharedFile().c_str());
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                       SharedFile().c_str());
  }
  using InstallationModel::AddFile;
  using InstallationModel::distribution;
  using InstallationModel::in;
  using InstallationModel::place;

  void AddValue(const std::string& hive, const std::string& name, const std::string& value) {
    TRegChanges change;
    change.hivePath = hive;
    change.entryName = name;
    change.stringValue = value;
    change.isString = true;
    in.registryChanges.push_back(change);
  }

  // The place, the key, and what the record's writer touches for the
  // product.
  Listing Take() const {
    Listing listing = testing_support::ListFiles(place.Path(), {}, {});
    for (const Listing& part : {testing_support::ListRegistry(HKEY_CURRENT_USER, "HKCU", key),
                                testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", product.UninstallKey()),
                                testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM",
                                                              "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"),
                                testing_support::ListRegistry(HKEY_CURRENT_USER, "HKCU", "Software\\Ventara\\Tests\\Servers")})
      listing.insert(part.begin(), part.end());
    for (int n = 0; n < 3; ++n)
      if (platform::FileExists(product.RecordPath(n)))
        listing.insert("record " + product.RecordPath(n) + " " + Bytes(product.RecordPath(n)));
    if (platform::FileExists(SharedFile())) listing.insert("shared " + SharedFile() + " " + Bytes(SharedFile()));
    if (platform::FileExists(product.SystemCopy()))
      listing.insert("copy " + product.SystemCopy() + " " + Bytes(product.SystemCopy()));
    return listing;
  }
  // A library of the product's own name in the system folder, whose files
  // are counted as shared.
  std::string SharedFile() const { return WithOneTrailingBackslash(GetSystemFolder()) + product.Name() + ".dll"; }
  std::vector<std::string> Changed(const Listing& before) const {
    return testing_support::Differences(before, Take(),
                                        {place.Path(), key, product.Name(), product.SystemCopy()});
  }

  install_testing::TestProduct product;
  testing_support::TempDir temp_;
  install_testing::TemporaryFolderRedirect redirect_;
  const std::string key = "Software\\Ventara Tests\\Undo " + std::to_string(GetCurrentProcessId());
};

// A file installed and the record written, as the run's last step does.
void WriteTheRecord(UndoBench& b) {
  InstallFileForUser(b.in, b.AddFile("a.bin", b.place.File("app"), "bytes"), 0);
  JournalRecordWriting(b.in);
  EXPECT_EQ(WriteUninstallRecord(b.in), std::vector<std::string>{});
  EXPECT_TRUE(platform::FileExists(b.product.RecordPath(0)));
}

struct Case {
  const char* name;
  std::function<void(UndoBench&)> before;  // what was there before the run
  std::function<void(UndoBench&)> step;    // the step, the journal kept
};

const Case kCases[] = {
    {"a file in new nested folders", [](UndoBench&) {},
     [](UndoBench& b) { InstallFileForUser(b.in, b.AddFile("a.bin", b.place.File("new\\a\\b"), "new bytes"), 0); }},
    {"a read-only file it replaced",
     [](UndoBench& b) {
       CreateDirectoryA(b.place.File("old").c_str(), nullptr);
       testing_support::WriteBytes(b.place.File("old\\a.bin"), "the bytes that were there");
       SetFileAttributesA(b.place.File("old\\a.bin").c_str(), FILE_ATTRIBUTE_READONLY);
     },
     [](UndoBench& b) { InstallFileForUser(b.in, b.AddFile("a.bin", b.place.File("old"), "new bytes"), 0); }},
    {"a shortcut over one that was there",
     [](UndoBench& b) {
       b.in.shortcutFolder = "Ventara Undo " + std::to_string(GetCurrentProcessId());
       CreateDirectoryA((GetProgramsMenuFolder() + "\\" + b.in.shortcutFolder).c_str(), nullptr);
       testing_support::WriteBytes(GetProgramsMenuFolder() + "\\" + b.in.shortcutFolder + "\\Undo.lnk", "old link");
     },
     [](UndoBench& b) {
       const std::size_t file = b.AddFile("app.exe", b.place.File("app"), "program");
       b.in.installationFiles[file].shortcut = std::make_unique<TShortcutSettings>();
       b.in.installationFiles[file].shortcut->description = "Undo";
       InstallFileForUser(b.in, file, 0);
     }},
    {"a COM server it registered", [](UndoBench&) {},
     [](UndoBench& b) {
       const std::string library = Bytes(platform::ProgramFolder() + "server_sample.dll");
       const std::size_t file = b.AddFile("server.dll", b.place.File("servers"), library);
       b.in.installationFiles[file].registerDll = true;
       InstallFileForUser(b.in, file, 0);
     }},
    {"a value over the value that was there", [](UndoBench& b) { SetText(HKEY_CURRENT_USER, b.key, "V", "old"); },
     [](UndoBench& b) {
       b.AddValue(b.key, "V", "new");
       ApplyRegistryChanges(b.in);
     }},
    {"a new value in a key that was there", [](UndoBench& b) { SetText(HKEY_CURRENT_USER, b.key, "Other", "stays"); },
     [](UndoBench& b) {
       b.AddValue("\\" + b.key, "V", "new");
       ApplyRegistryChanges(b.in);
     }},
    {"a value in new keys", [](UndoBench& b) { SetText(HKEY_CURRENT_USER, b.key, "Other", "stays"); },
     [](UndoBench& b) {
       b.AddValue(b.key + "\\new\\deeper", "V", "new");
       ApplyRegistryChanges(b.in);
     }},
    {"a script's values in a key that was there", [](UndoBench& b) { SetText(HKEY_CURRENT_USER, b.key, "A", "old"); },
     [](UndoBench& b) {
       testing_support::WriteBytes(b.distribution.File("values.reg"),
                                   "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + b.key +
                                       "]\r\n\"A\"=\"new\"\r\n\"B\"=\"added\"\r\n\r\n[HKEY_CURRENT_USER\\" + b.key +
                                       "\\made]\r\n\"C\"=\"made\"\r\n");
       b.in.registryFiles = {"values.reg"};
       b.in.conduitReplacementFiles = {""};
       ApplyRegistryChanges(b.in);
     }},
    {"the record, its entry, the installer's copy and its count, all new", [](UndoBench&) {},
     [](UndoBench& b) { WriteTheRecord(b); }},
    {"the record, its entry and the installer's count as a reinstall finds them",
     [](UndoBench& b) {
       ASSERT_TRUE(CopyFileA(b.product.Program().c_str(), b.product.SystemCopy().c_str(), FALSE));
       install_testing::SetSharedCount(b.product.SystemCopy(), 3);
       SetText(HKEY_LOCAL_MACHINE, b.product.UninstallKey(), "DisplayName", "as it was");
     },
     [](UndoBench& b) { WriteTheRecord(b); }},
    {"a file of the system folder, counted as shared, that nobody had",
     [](UndoBench&) {},
     [](UndoBench& b) {
       const std::string name = b.product.Name() + ".dll";
       InstallFileForUser(b.in, b.AddFile(name, GetSystemFolder(), "shared bytes"), 0);
     }},
    {"a shared file found there that nobody counted",
     [](UndoBench& b) { testing_support::WriteBytes(b.SharedFile(), "bytes of an unknown owner"); },
     [](UndoBench& b) {
       const std::string name = b.product.Name() + ".dll";
       InstallFileForUser(b.in, b.AddFile(name, GetSystemFolder(), "shared bytes"), 0);
     }},
    {"a shared file another product counts",
     [](UndoBench& b) {
       testing_support::WriteBytes(b.SharedFile(), "the other product's bytes");
       install_testing::SetSharedCount(b.SharedFile(), 1);
     },
     [](UndoBench& b) {
       const std::string name = b.product.Name() + ".dll";
       InstallFileForUser(b.in, b.AddFile(name, GetSystemFolder(), "shared bytes"), 0);
     }},
    {"the record and entry of the installation a reinstall replaces",
     [](UndoBench& b) {
       ASSERT_TRUE(CopyFileA(b.product.Program().c_str(), b.product.SystemCopy().c_str(), FALSE));
       install_testing::SetSharedCount(b.product.SystemCopy(), 1);
       testing_support::WriteBytes(b.product.RecordPath(0),
                                   "<?xml version=\"1.0\"?><Uncorvane><deletion deletionType=\"File\" deletionPath=\"" +
                                       b.place.File("earlier.txt") + "\"/></Uncorvane>");
       SetText(HKEY_LOCAL_MACHINE, b.product.UninstallKey(), "UninstallString",
               b.product.SystemCopy() + " /u \"" + b.product.RecordPath(0) + "\"");
     },
     [](UndoBench& b) { WriteTheRecord(b); }},
};

TEST(RunUndo, EachKindOfChangeIsTakenBack) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UndoBench bench;
    c.before(bench);
    const Listing before = bench.Take();
    RecordingProgress progress;
    {
      TRunJournalFile journal(bench.in);
      c.step(bench);
      ASSERT_FALSE(bench.Changed(before).empty()) << "the step changed nothing";
      journal.Undo(progress, 0);
    }
    EXPECT_EQ(bench.Changed(before), std::vector<std::string>{});
    EXPECT_FALSE(platform::FileExists(RunJournalPath(bench.in.productName))) << "the journal stays";
    const std::vector<std::string> log = install_testing::LogEntries(bench.in);
    for (const std::string& line : log) EXPECT_EQ(line.rfind("Not put back", 0), std::string::npos) << line;
  }
  // The attribute too.
  UndoBench bench;
  kCases[1].before(bench);
  {
    TRunJournalFile journal(bench.in);
    kCases[1].step(bench);
    RecordingProgress progress;
    journal.Undo(progress, 0);
  }
  EXPECT_EQ(GetFileAttributesA(bench.place.File("old\\a.bin").c_str()) & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
}

TEST(RunUndo, ACompleteRunKeepsItsChangesAndDropsTheCopiesItKept) {
  UndoBench bench;
  kCases[1].before(bench);
  {
    TRunJournalFile journal(bench.in);
    kCases[1].step(bench);
    journal.Finish();
  }
  EXPECT_EQ(Bytes(bench.place.File("old\\a.bin")), "new bytes");
  EXPECT_EQ(testing_support::ListFiles(bench.place.File("old"), {}, {}).size(), 1u) << "a kept copy stays";
  EXPECT_FALSE(platform::FileExists(RunJournalPath(bench.in.productName)));
}

TEST(RunUndo, TheBarGoesBackAsTheFilesGoAndWhatCannotBeUndoneIsLogged) {
  UndoBench bench;
  RecordingProgress progress;
  {
    TRunJournalFile journal(bench.in);
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"})
      InstallFileForUser(bench.in, bench.AddFile(name, bench.place.File("app"), name), 0);
    JournalNotUndone(bench.in, "the program x.exe ran after the installation; what it did stays");
    journal.Undo(progress, 4);
  }
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"action Rolling back...", "status Rolling back...", "back", "back",
                                                      "back", "back"}));
  const std::vector<std::string> log = install_testing::LogEntries(bench.in);
  EXPECT_NE(std::find(log.begin(), log.end(), "Not undone: the program x.exe ran after the installation; what it did stays"),
            log.end());
}

// A file another program holds is replaced only at the next restart, and
// deleting it fails as well: the undo leaves putting it back to the
// restart too, after the replacement and the deletion, so that the file
// that was there is what the restart leaves.
TEST(RunUndo, AHeldFileWhoseReplacementWaitsForTheRestartIsLeftAsItWas) {
  install_testing::PendingRenamesLock lock;
  UndoBench bench;
  kCases[1].before(bench);
  const std::string target = bench.place.File("old\\a.bin");
  const Listing before = bench.Take();
  std::vector<install_testing::PendingRename> pending;
  {
    install_testing::FileHolder holder(target);
    TRunJournalFile journal(bench.in);
    kCases[1].step(bench);
    ASSERT_TRUE(bench.in.rebootNeeded) << "the held file was not left to the restart";
    RecordingProgress progress;
    journal.Undo(progress, 0);
    pending = install_testing::PendingRenames();
  }
  EXPECT_EQ(Bytes(target), "the bytes that were there");
  for (const install_testing::PendingRename& rename : pending) {
    EXPECT_NE(lstrcmpiA(rename.to.c_str(), target.c_str()), 0) << rename.from << " still moves over it at the restart";
    EXPECT_NE(lstrcmpiA(rename.from.c_str(), target.c_str()), 0) << "it still goes at the restart";
  }
  // No staged copy and no kept copy stay beside it.
  EXPECT_EQ(bench.Changed(before), std::vector<std::string>{});
  const std::vector<std::string> log = install_testing::LogEntries(bench.in);
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Taken back: the replacement of " + target + " waiting for the next restart"),
            log.end());
}

// A killed run leaves its journal as it stood, perhaps ending within an
// element: the next run of the product plays back what it names, and logs
// that it did, before its own journal begins.
TEST(RunUndo, TheNextRunPlaysBackTheJournalAKilledRunLeft) {
  struct Cut {
    const char* name;
    std::size_t bytes;  // cut off the end of the file
  } cuts[] = {{"whole", 0}, {"within the last element", 7}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    UndoBench bench;
    kCases[1].before(bench);
    const Listing before = bench.Take();
    const std::string path = RunJournalPath(bench.in.productName);
    {
      TRunJournalFile killed(bench.in);
      kCases[1].step(bench);
      InstallFileForUser(bench.in, bench.AddFile("more.bin", bench.place.File("more\\inner"), "more"), 0);
    }  // neither finished nor undone: as a killed run leaves it
    ASSERT_TRUE(platform::FileExists(path));
    if (cut.bytes) {
      std::string text = Bytes(path);
      text.resize(text.size() - cut.bytes);
      testing_support::WriteBytes(path, text);
    }
    {
      TRunJournalFile next(bench.in);
      next.Finish();
    }
    // A new file is noted before it is copied, so that even a journal cut
    // within the element that records it takes it back.
    EXPECT_EQ(bench.Changed(before), std::vector<std::string>{});
    EXPECT_EQ(Bytes(bench.place.File("old\\a.bin")), "the bytes that were there");
    const std::vector<std::string> log = install_testing::LogEntries(bench.in);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) { return line.rfind("Undoing the earlier installation of ", 0) == 0; }),
              log.end());
    EXPECT_FALSE(platform::FileExists(path));
  }
}

// Two runs of one product at once: the second does not take the journal
// of the first, which is going on, for a killed run's; each keeps its own.
TEST(RunUndo, ARunGoingOnKeepsItsJournalFromTheNextRunOfTheProduct) {
  UndoBench bench;
  kCases[1].before(bench);
  TRunJournalFile first(bench.in);
  kCases[1].step(bench);
  TPalmInstaller second;
  bench.product.Prepare(second);
  second.genDebugLog = true;
  second.logPath = bench.in.logPath;
  {
    TRunJournalFile secondJournal(second);
    EXPECT_TRUE(platform::FileExists(RunJournalPath(bench.in.productName))) << "the first run's journal was taken";
    secondJournal.Finish();
  }
  EXPECT_EQ(Bytes(bench.place.File("old\\a.bin")), "new bytes") << "the first run was taken back";
  RecordingProgress progress;
  first.Undo(progress, 0);
  EXPECT_EQ(Bytes(bench.place.File("old\\a.bin")), "the bytes that were there");
  EXPECT_FALSE(platform::FileExists(RunJournalPath(bench.in.productName)));
}

}  // namespace
}  // namespace installer
