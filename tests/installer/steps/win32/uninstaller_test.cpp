// The player on hand-made records under Wine: real files, folders,
// registry keys and libraries, the closing boxes answered through a
// recording user interface.
#include "installer/steps/win32/uninstaller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "platform/file.h"
#include "platform/shared_library.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "win32_kit/registry_key.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using install_testing::TestProduct;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Root of the keys that the registry tests make. Those tests add the process ID below it, so that
// two runs at once don't delete each other's keys.
const char kTestKeys[] = "Software\\Ventara\\Tests\\Uninstall";

// Puts the given elements, in the order given, between the start and end of a real record and
// saves it as UTF-16. An empty string makes a valid record with nothing to remove.
std::string SaveRecord(const TempDir& temp, const std::string& elements, const std::string& name = "record.un0") {
  const std::string path = temp.File(name);
  SaveXmlDocumentUtf16(UninstallRecordStart("urn:ventara:test") + elements + UninstallRecordEnd(), path);
  return path;
}

// CreateDirectoryA makes just the last level of a path, so callers create the outer folder first:
// "product" before "product\\data". Its result is not checked here.
std::string Folder(const TempDir& temp, const std::string& name) {
  const std::string path = temp.File(name);
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

// The content is plain text, so a file made here under a .dll name exists but can't be loaded as a
// library. Some tests rely on that.
std::string File(const std::string& path) {
  WriteBytes(path, "data");
  return path;
}

// Looks at the last box, because a box with notes may come before it. A failed ASSERT leaves this
// helper alone; the calling test goes on.
void ExpectClosing(const RecordingUi& ui, const std::string& text, const std::string& caption) {
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, text);
  EXPECT_EQ(ui.boxes.back().caption, caption);
  EXPECT_EQ(ui.boxes.back().buttons, TBoxButtons::Ok);
}

// Holds what one removal needs. Prepare fills the installer from the fixture product, and the user
// interface gives the prepared answers and keeps the boxes for the checks. Each case makes its
// own, so that messages and boxes don't add up across cases.
struct Player {
  TestProduct product;
  TPalmInstaller in;
  RecordingUi ui;
  Player() { product.Prepare(in); }
  bool Play(const std::string& record) { return Uninstall(in, record, ui); }
};

// The missing record has to be noticed before anything is changed, above all before the
// installer's own count is lowered.
TEST(Uninstall, AMissingRecordIsReportedAndNothingElseHappens) {
  TempDir temp;
  Player p;
  // A message from before must not bring up a box of notes; exactly one box is expected, the
  // error.
  p.in.uninstallMessages = "left from before";
  // With 2 to start from, a wrongly made decrement would show as 1.
  install_testing::SetSharedCount(p.product.SystemCopy(), 2);
  EXPECT_FALSE(p.Play(temp.File("none.un0")));
  ASSERT_EQ(p.ui.boxes.size(), 1u);
  EXPECT_EQ(p.ui.boxes[0].text, "Unable to locate uninstaller data");
  EXPECT_EQ(p.ui.boxes[0].caption, "Error");
  EXPECT_EQ(p.ui.boxes[0].icon, TBoxIcon::Error);
  EXPECT_EQ(SharedFileCount(p.product.SystemCopy()), 2u) << "the installer's count stays";
}

// The record names the folders before the files in them, so playing it strictly in its order would
// find both folders still filled.
TEST(Uninstall, FilesGoBeforeTheirFoldersAndTheRecordGoesLast) {
  TempDir temp;
  Player p;
  const std::string dir = Folder(temp, "product");
  const std::string sub = Folder(temp, "product\\data");
  const std::string a = File(dir + "\\a.dll"), b = File(sub + "\\b.txt");
  // Names and kinds in any letter case, folders ahead of their files.
  const std::string record =
      SaveRecord(temp, DirectoryDeletionElement(sub) + DirectoryDeletionElement(dir) +
                           "<DELETION deletionType=\"file\" deletionPath=\"" + a + "\"/>" + FileDeletionElement(b));
  EXPECT_FALSE(p.Play(record));
  // A path may be a file or a folder, and either kind left over counts as a failure. The record
  // itself is in the list too.
  for (const std::string& path : {a, b, sub, dir, record}) EXPECT_FALSE(platform::FileExists(path) ||
                                                                        platform::DirectoryExists(path)) << path;
  EXPECT_EQ(p.in.uninstallMessages, "");
  // One box alone means that there was nothing to note; notes would have put a warning ahead of
  // the closing box.
  ASSERT_EQ(p.ui.boxes.size(), 1u) << "no notes box";
  ExpectClosing(p.ui, "Uninstall Successful.", "Complete");
}

TEST(Uninstall, FoldersGoTheDeepestFirstWhateverTheRecordsOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> order;  // below the test folder, as recorded
  };
  // The last case guards against taking depth from the number of backslashes: "top\" has one and
  // so has "top\side", although the second lies inside the first. The other cases put parents
  // ahead of their children.
  const Case cases[] = {
      {"the outer folder first", {"top", "top\\mid", "top\\mid\\deep", "top\\side"}},
      {"a deeper folder recorded after its parents", {"top\\mid", "top", "top\\side", "top\\mid\\deep"}},
      {"with a trailing backslash", {"top\\", "top\\mid\\", "top\\mid\\deep", "top\\side\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    Player p;
    // The list runs from the outside in, since each folder's parent must exist before it is made.
    for (const char* name : {"top", "top\\mid", "top\\mid\\deep", "top\\side"}) Folder(temp, name);
    // A file at the bottom of the tree means that no folder on its branch can go until the files
    // have gone.
    const std::string file = File(temp.File("top\\mid\\deep\\a.txt"));
    std::string elements = FileDeletionElement(file);
    for (const std::string& name : c.order) elements += DirectoryDeletionElement(temp.File(name));
    EXPECT_FALSE(p.Play(SaveRecord(temp, elements)));
    // A folder that still holds something stays, so the absence of the top one proves that those
    // below it went first.
    EXPECT_FALSE(platform::DirectoryExists(temp.File("top")));
    EXPECT_EQ(p.in.uninstallMessages, "");
    ExpectClosing(p.ui, "Uninstall Successful.", "Complete");
  }
}

TEST(Uninstall, ReservedCharactersInRecordedPathsAreRemoved) {
  TempDir temp;
  Player p;
  // '&' and the apostrophe are escaped when the elements are written and must come back unchanged
  // when the record is read, or the paths would match nothing on disk.
  const std::string dir = Folder(temp, "R&D's tools");
  const std::string file = File(dir + "\\a&b.dll");
  EXPECT_FALSE(p.Play(SaveRecord(temp, DirectoryDeletionElement(dir) + FileDeletionElement(file))));
  EXPECT_FALSE(platform::DirectoryExists(dir));
  EXPECT_EQ(p.in.uninstallMessages, "");
}

// A missing Conduit Manager costs the user a note and no more: the file is still deleted and the
// uninstall still ends as successful.
TEST(Uninstall, AConduitWithoutItsConduitManagerIsNotedAndTheRestIsDone) {
  const struct {
    bool withHotSyncPath;
    // Without a recorded HotSync folder the library's path has an empty folder part, so the note
    // begins with a bare backslash.
    const char* note;
  } cases[] = {{false, "Unable to load \\CondMgr.dll\n\r"}, {true, "Unable to load <HS>\\CondMgr.dll\n\r"}};
  for (const auto& c : cases) {
    TempDir temp;
    Player p;
    const std::string hotSync = Folder(temp, "Palm");  // no CondMgr.dll in it
    const std::string file = File(temp.File("ventcond.dll"));
    // The HotSync folder is recorded last, after the conduit that needs it, and must be used
    // nevertheless.
    const std::string record = SaveRecord(temp, RemoveConduitElement(file, "TRvk") + FileDeletionElement(file) +
                                                    (c.withHotSyncPath ? HotSyncPathElement(hotSync) : ""));
    EXPECT_FALSE(p.Play(record));
    std::string note = c.note;
    // 4 is the length of "<HS>". The real folder differs from run to run, so it is filled in here.
    if (const std::size_t at = note.find("<HS>"); at != std::string::npos) note.replace(at, 4, hotSync);
    EXPECT_EQ(p.in.uninstallMessages, note);
    EXPECT_FALSE(platform::FileExists(file));
    ASSERT_EQ(p.ui.boxes.size(), 2u);
    EXPECT_EQ(p.ui.boxes[0].icon, TBoxIcon::Warning);
    // The note's last two characters, its line end, are cut off before the search, so how the box
    // breaks its lines doesn't matter.
    EXPECT_NE(p.ui.boxes[0].text.find(note.substr(0, note.size() - 2)), std::string::npos) << p.ui.boxes[0].text;
    ExpectClosing(p.ui, "Uninstall Successful.", "Complete");
  }
}

// The counterpart of the test above: a library that is present but can't be loaded is an error
// that ends the uninstall, where a missing one is merely noted.
TEST(Uninstall, AConduitManagerThatDoesNotLoadEndsTheUninstall) {
  TempDir temp;
  Player p;
  const std::string hotSync = Folder(temp, "Palm");
  WriteBytes(hotSync + "\\CondMgr.dll", "no library");
  const std::string file = File(temp.File("kept.dll"));
  const std::string record =
      SaveRecord(temp, HotSyncPathElement(hotSync) + RemoveConduitElement(file, "TRvk") + FileDeletionElement(file));
  try {
    p.Play(record);
    // Reached only if Play returns; without this line a player that carried on would pass the test
    // unnoticed.
    ADD_FAILURE() << "went on";
  } catch (const EConduitRegistryError& e) {
    EXPECT_STREQ(e.what(), "Problem calling Conduit Manager library");
  }
  // The conduit is dealt with before any file is deleted, so the failure leaves the file and the
  // record in place and the removal can be tried again.
  EXPECT_TRUE(platform::FileExists(file));
  EXPECT_TRUE(platform::FileExists(record));
}

// Only the recorded file may be deleted. The folder stays for the sake of the user's own file, and
// that is a note, not a failure.
TEST(Uninstall, AFolderTheUserHasFilledStays) {
  TempDir temp;
  Player p;
  const std::string dir = Folder(temp, "product");
  const std::string installed = File(dir + "\\installed.dll");
  const std::string own = File(dir + "\\my letter.txt");
  EXPECT_FALSE(p.Play(SaveRecord(temp, FileDeletionElement(installed) + DirectoryDeletionElement(dir))));
  EXPECT_FALSE(platform::FileExists(installed));
  EXPECT_TRUE(platform::FileExists(own));
  EXPECT_EQ(p.in.uninstallMessages, "Directory " + dir + " is not empty.\n\r");
  ASSERT_EQ(p.ui.boxes.size(), 2u);
  EXPECT_NE(p.ui.boxes[0].text.find("Directory " + dir + " is not empty."), std::string::npos);
  ExpectClosing(p.ui, "Uninstall Successful.", "Complete");
}

// The same two empty folders are recorded both ways round; a player that followed the document
// would fail in the second case, where the outer folder comes first.
TEST(Uninstall, NestedFoldersGoTheInnerFirstInEitherDocumentOrder) {
  for (const bool innerFirst : {true, false}) {
    TempDir temp;
    Player p;
    const std::string outer = Folder(temp, "outer");
    const std::string inner = Folder(temp, "outer\\inner");
    const std::string record = SaveRecord(temp, innerFirst ? DirectoryDeletionElement(inner) + DirectoryDeletionElement(outer)
                                                           : DirectoryDeletionElement(outer) + DirectoryDeletionElement(inner));
    p.Play(record);
    EXPECT_FALSE(platform::DirectoryExists(inner)) << innerFirst;
    EXPECT_FALSE(platform::DirectoryExists(outer)) << innerFirst;
    EXPECT_EQ(p.in.uninstallMessages, "") << innerFirst;
  }
}

TEST(Uninstall, ARecordThatCannotBeReadChangesNothing) {
  // In each text a deletion stands ahead of the fault or below the wrong root. A player that acted
  // while still reading could delete the file before it noticed.
  const char* bodies[] = {
      "<Uncorvane><deletion deletionType=\"File\" deletionPath=\"<F>\"/>",             // cut short
      "<Uncorvane><deletion deletionType=\"File\" deletionPath=\"<F>\"></Uncorvane>",  // unbalanced
      "<installation><deletion deletionType=\"File\" deletionPath=\"<F>\"/></installation>",  // no record
  };
  for (const char* body : bodies) {
    TempDir temp;
    Player p;
    const std::string file = File(temp.File("kept.dll"));
    std::string text = body;
    // 3 is the length of "<F>", which gives way to the path of a file that really exists, so that
    // a wrong deletion would be seen.
    text.replace(text.find("<F>"), 3, file);
    const std::string record = temp.File("broken.un0");
    // Written as raw bytes, because SaveRecord would supply the proper start and end that these
    // texts must lack.
    WriteBytes(record, "<?xml version=\"1.0\"?>" + text);
    install_testing::SetSharedCount(p.product.SystemCopy(), 2);
    try {
      p.Play(record);
      ADD_FAILURE() << "played " << body;
    } catch (const EInstallationError& e) {
      // The message has to name the record, so that the user can tell which file could not be
      // read.
      EXPECT_NE(std::string(e.what()).find(record), std::string::npos) << e.what();
    }
    EXPECT_TRUE(platform::FileExists(file)) << body;
    EXPECT_TRUE(platform::FileExists(record)) << body;
    EXPECT_EQ(SharedFileCount(p.product.SystemCopy()), 2u) << body;
    // The exception is the whole report here; the player shows no box of its own before throwing.
    EXPECT_TRUE(p.ui.boxes.empty());
  }
}

TEST(Uninstall, RegistryKeysAreDeletedBelowTheRootTheyNameWithTheirSubkeys) {
  using install_testing::CreateKey;
  using install_testing::KeyExists;
  const std::string base = std::string(kTestKeys) + "\\" + std::to_string(GetCurrentProcessId());
  // A path without a root name means HKEY_LOCAL_MACHINE, with or without a leading backslash.
  // HKEY_CURRENT_USER is recognised in any letter case, but as a whole name: with an X added it
  // must not match. The last three name no key below a root, so nothing may go.
  const struct {
    const char* recorded;  // <K> stands for the test's key
    bool machineGone, userGone;
  } cases[] = {
      {"\\<K>", true, false},
      {"<K>", true, false},
      {"HKEY_CURRENT_USER\\<K>", false, true},
      {"hkey_current_user\\<K>\\", false, true},
      {"HKEY_CURRENT_USERX\\<K>", false, false},
      {"", false, false},
      {"\\", false, false},
      {"HKEY_CURRENT_USER\\", false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string key = base + "\\" + std::to_string(++n);
    // The same key is made under both roots, so deleting below the wrong one shows up. The nested
    // subkeys call for a deletion that takes the whole tree, since Windows does not delete a key
    // that has subkeys with a plain RegDeleteKey.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) CreateKey(root, key + "\\sub\\deeper");
    std::string recorded = c.recorded;
    // The last three cases have no placeholder and are recorded just as they stand.
    if (const std::size_t at = recorded.find("<K>"); at != std::string::npos) recorded.replace(at, 3, key);
    TempDir temp;
    Player p;
    p.Play(SaveRecord(temp, RegistryKeyDeletionElement(recorded)));
    EXPECT_EQ(!KeyExists(HKEY_LOCAL_MACHINE, key), c.machineGone) << c.recorded;
    EXPECT_EQ(!KeyExists(HKEY_CURRENT_USER, key), c.userGone) << c.recorded;
    // An empty path below a root would be the root itself; that Software is still there shows that
    // no such path was followed.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software") && KeyExists(HKEY_LOCAL_MACHINE, "Software"));
  }
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) install_testing::RemoveKeyTree(root, base);
}

// A conduit's key can be given to another creator after the installation, so the player compares
// the key's Creator with the recorded one before it deletes.
TEST(Uninstall, AConduitKeyNowHoldingAnotherCreatorsConduitStays) {
  const std::string base = std::string(kTestKeys) + "\\" + std::to_string(GetCurrentProcessId()) + "-conduits";
  const struct {
    std::optional<DWORD> holds;  // the key's Creator value
    // Only a differing Creator protects the key. Where the value is missing there is nothing to
    // contradict the record, and the key goes.
    bool gone;
  } cases[] = {{0x54527674u /* 'TRvt' */, false}, {0x5452766Bu /* 'TRvk' */, true}, {std::nullopt, true}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string key = base + "\\Application" + std::to_string(n++);
    install_testing::CreateKey(HKEY_CURRENT_USER, key);
    // The third case skips this and leaves the key without a Creator value.
    if (c.holds) {
      const win32_kit::RegistryKey k = win32_kit::RegistryKey::Open(HKEY_CURRENT_USER, key, KEY_SET_VALUE);
      RegSetValueExA(k.Get(), "Creator", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*c.holds), sizeof(DWORD));
    }
    TempDir temp;
    Player p;
    // The recorded creator is "TRvk" in every case; what varies is the value found in the key.
    p.Play(SaveRecord(temp, CurrentUserRegistryKeyDeletionElement("\\" + key, "TRvk")));
    EXPECT_EQ(!install_testing::KeyExists(HKEY_CURRENT_USER, key), c.gone) << n;
  }
  install_testing::RemoveKeyTree(HKEY_CURRENT_USER, base);
}

TEST(Uninstall, ServersAreUnregisteredAndARefusalIsNoted) {
  TempDir temp;
  Player p;
  const std::string servers = "Software\\Ventara\\Tests\\Servers";
  // Each server gets a copy of the sample library under its own path, and that path is the name
  // under which its registration is stored and looked up.
  const auto copy = [&](const char* name) {
    const std::string path = temp.File(name);
    EXPECT_TRUE(CopyFileA((platform::ProgramFolder() + "server_sample.dll").c_str(), path.c_str(), FALSE));
    return path;
  };
  const std::string willing = copy("willing.dll"), refusing = copy("refusing.dll");
  // Two paths that can't be unregistered at all: one is a file but no library, the other doesn't
  // exist.
  const std::string noLibrary = File(temp.File("plain.dll")), missing = temp.File("missing.dll");
  const auto setValue = [&](const std::string& name, DWORD value) {
    const win32_kit::RegistryKey key = win32_kit::RegistryKey::Create(HKEY_CURRENT_USER, servers, KEY_SET_VALUE);
    RegSetValueExA(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  };
  // A value named after the library's path stands for its registration. 1 goes with the server
  // that lets itself be unregistered, 2 with the one that refuses.
  setValue(willing, 1);
  setValue(refusing, 2);
  p.Play(SaveRecord(temp, UnRegisterDllElement(willing) + UnRegisterDllElement(refusing) +
                              UnRegisterDllElement(noLibrary) + UnRegisterDllElement(missing)));
  // Asks just whether the value exists, so no buffer is passed. If the key can't be opened, the
  // answer is also no.
  const auto registered = [&](const std::string& name) {
    const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(HKEY_CURRENT_USER, servers, KEY_QUERY_VALUE);
    return key && RegQueryValueExA(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  };
  EXPECT_FALSE(registered(willing));
  EXPECT_TRUE(registered(refusing));
  // Comparing the whole text shows that the refusal is noted once and that the file that is no
  // library and the missing one add no note.
  EXPECT_EQ(p.in.uninstallMessages, "Error unRegistering dll : " + refusing + "\n\r");
  install_testing::RemoveKeyTree(HKEY_CURRENT_USER, servers);
}

TEST(Uninstall, AFileInUseAsksForARestart) {
  // The result is true when a restart is still owed: the user said No, or noRestart kept the
  // question from being asked. It is false after a Yes, because the restart has then been
  // requested.
  const struct {
    bool noRestart;
    TBoxAnswer answer;
    bool asked;
    int restarts;
    bool result;
  } cases[] = {
      {false, TBoxAnswer::No, true, 0, true},
      {false, TBoxAnswer::Yes, true, 1, false},
      {true, TBoxAnswer::Yes, false, 0, true},
  };
  // Windows keeps one list for the whole machine of files to rename or delete at the next start,
  // so the lock is held over all the cases.
  install_testing::PendingRenamesLock lock;
  for (const auto& c : cases) {
    TempDir temp;
    Player p;
    p.in.noRestart = c.noRestart;
    // The third case has a Yes waiting as well, so a question asked despite noRestart would show
    // up as a restart.
    p.ui.answers = {c.answer};
    const std::string busy = File(temp.File("busy.dll"));
    // Recorded after the busy file, to show that a file in use doesn't stop the deletions that
    // follow it.
    const std::string later = File(temp.File("later.dll"));
    install_testing::FileHolder holder(busy);
    EXPECT_EQ(p.Play(SaveRecord(temp, FileDeletionElement(busy) + FileDeletionElement(later))), c.result);
    EXPECT_FALSE(platform::FileExists(later)) << "later files still go";
    EXPECT_EQ(p.ui.restarts, c.restarts);
    // The question takes the place of the closing box, so there is one box whether it is asked or
    // not.
    ASSERT_EQ(p.ui.boxes.size(), 1u);
    if (c.asked) {
      EXPECT_EQ(p.ui.boxes[0].text,
                "Uninstall successful.  Your computer needs to be rebooted for the files to be removed.  Do you want "
                "to restart now?");
      EXPECT_EQ(p.ui.boxes[0].caption, "Reboot Needed");
      EXPECT_EQ(p.ui.boxes[0].icon, TBoxIcon::Question);
      EXPECT_EQ(p.ui.boxes[0].buttons, TBoxButtons::YesNo);
    } else {
      ExpectClosing(p.ui, "Uninstall Successful.", "Complete");
    }
    // The busy file's deletion was put off to the next start; its entry is taken out again so that
    // the test leaves no work behind for that restart.
    install_testing::ForgetPendingRenames(busy);
    EXPECT_EQ(holder.Release(), 0u);
  }
}

// The copy's shared count decides what happens to it: from 3 it drops to 2 and the file stays,
// from 1 it disappears and the file goes with it.
TEST(Uninstall, TheInstallersCopyInTheSystemFolderIsUncountedNeverTheRunningOne) {
  const struct {
    DWORD before;
    std::optional<std::uint32_t> after;
    bool copyStays;
  } cases[] = {{3, 2u, true}, {1, std::nullopt, false}};
  for (const auto& c : cases) {
    TempDir temp;
    Player p;
    ASSERT_TRUE(CopyFileA(p.product.Program().c_str(), p.product.SystemCopy().c_str(), FALSE));
    install_testing::SetSharedCount(p.product.SystemCopy(), c.before);
    // The record is empty, so any change seen below comes from the handling of the installer's
    // copy.
    p.Play(SaveRecord(temp, ""));
    EXPECT_EQ(SharedFileCount(p.product.SystemCopy()), c.after) << c.before;
    EXPECT_EQ(platform::FileExists(p.product.SystemCopy()), c.copyStays) << c.before;
    EXPECT_TRUE(platform::FileExists(p.product.Program())) << "the distribution's own program stays";
    // The distribution's program had no count before and must not be given one, which counting
    // under the wrong path would do.
    EXPECT_EQ(SharedFileCount(p.product.Program()), std::nullopt);
  }
}

}  // namespace
}  // namespace installer
