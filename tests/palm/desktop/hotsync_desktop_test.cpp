// hotsync.exe beside a Palm Desktop stand-in of the test's own, run as a
// real process from the HotSync folder as the installer leaves it: conduits
// registered through CondMgr.dll's own calls, files queued in the users'
// queues, the handheld a folder of Palm databases; and its KittyHawk window
// asked from outside (a posted message, hsAPI.dll, a second hotsync.exe).
//
// The conduit list is shared by every test process in the prefix: the
// creators here are the fixture's own, and a HotSync looks only at those of
// the handheld's databases.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "palm/desktop/desktop_state.h"
#include "palm/handheld_image.h"
#include "palm/hotsync/win32/kitty_hawk.h"
#include "palm/pdb_file.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/palm/handheld_fixture.h"
#include "tests/palm/run_program.h"
#include "tests/palm/watched_program.h"
#include "tests/support/file_bytes.h"

namespace {

using namespace palm_desktop;
using palm_testing::ProgramRun;

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The lines of `text` that begin with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::string::size_type start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    if (text.compare(start, prefix.size(), prefix) == 0) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class HotSyncDesktop : public desktop_testing::DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    MakeDesktop({User{"Ivanov", 0, "", {Card{1, "SD card"}}}, User{"Petrov", 0, "", {}}});
    platform::MakeDirectory(handheld_);
  }

  std::string HotSyncProgram() { return HotSyncFolder() + "\\hotsync.exe"; }

  ProgramRun HotSync(const std::vector<std::string>& arguments) {
    ProgramRun run = palm_testing::RunProgram(HotSyncProgram(), arguments, temp_.Path());
    run.out = WithoutCarriageReturns(run.out);
    run.err = WithoutCarriageReturns(run.err);
    return run;
  }
  ProgramRun Sync() { return HotSync({"--handheld", handheld_}); }

  // A native conduit registered as the installer registers one.
  void Register(CreatorId creator, const std::string& library, std::uint16_t priority, const char* title) {
    ASSERT_EQ(Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(creator, 1), kOk);
    ASSERT_EQ(Bind<CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorName")(creator, library.c_str()), kOk);
    ASSERT_EQ(Bind<CmSetCreatorPriorityCall>("CondMgr.dll", "CmSetCreatorPriority")(creator, priority), kOk);
    ASSERT_EQ(Bind<CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorTitle")(creator, title), kOk);
  }

  palm::PdbDatabase Database(const std::string& name, CreatorId creator, const std::vector<std::string>& records) {
    palm::PdbDatabase db = palm_testing::Database(name);
    db.creator = creator;
    std::uint32_t id = 0;
    for (const std::string& r : records) db.records.push_back(palm_testing::Record(r, ++id));
    db.uniqueIdSeed = id;
    return db;
  }
  void Put(const palm::PdbDatabase& db) { palm::WritePdbFile(image_.DatabasePath(db.name), db); }
  std::vector<std::string> Records(const std::string& name) {
    std::vector<std::string> records;
    for (const palm::PdbRecord& r : palm::ReadPdbFile(image_.DatabasePath(name)).records)
      records.push_back(palm_testing::Text(r.data));
    return records;
  }

  User Ivanov() { return ReadDesktop().users.at(0); }

  std::string handheld_ = temp_.File("handheld");
  palm::HandheldImage image_{handheld_};
};

TEST_F(HotSyncDesktop, RunsTheConduitsOfTheHandheldsCreatorsLowerPriorityFirst) {
  const CreatorId later = UniqueCreator(), first = UniqueCreator(), absent = UniqueCreator(), com = UniqueCreator();
  // Registered in another order than they run; the first one by a path
  // relative to the HotSync folder, as a conduit installed there may be.
  Register(later, palm_testing::LibraryBesideTest("test_conduit"), 5, "Later");
  ASSERT_TRUE(CopyFileA(palm_testing::LibraryBesideTest("test_conduit").c_str(),
                        (HotSyncFolder() + "\\first_conduit.dll").c_str(), FALSE));
  Register(first, "first_conduit.dll", 2, "First");
  Register(absent, palm_testing::LibraryBesideTest("test_conduit"), 0, "Absent");
  Register(com, "comconduit.dll", 1, "Through COM");
  ASSERT_EQ(Bind<CmSetCreatorValueStringCall>("CondMgr.dll", "CmSetCreatorValueString")(com, "COMClient", "Ventara.Sync"),
            kOk);

  Put(Database("Source", later, {"one", "two"}));
  Put(Database("First data", first, {}));
  Put(Database("COM data", com, {}));
  image_.WriteUserName("Ivanov");

  ProgramRun run = Sync();
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "Conduit: "),
            (std::vector<std::string>{
                "Conduit: First '" + CreatorText(first) + "' " + HotSyncFolder() + "\\first_conduit.dll",
                "Conduit: Later '" + CreatorText(later) + "' " + palm_testing::LibraryBesideTest("test_conduit"),
            }))
      << run.out;
  EXPECT_EQ(LinesStartingWith(run.out, "Skipped: "),
            (std::vector<std::string>{"Skipped: Through COM '" + CreatorText(com) +
                                      "' COM conduit (Ventara.Sync): no COM conduit engine here"}));
  // Each ran as --conduit runs one, for the handheld's user.
  EXPECT_EQ(LinesStartingWith(run.out, "HotSync user: "), (std::vector<std::string>(2, "HotSync user: Ivanov")));
  EXPECT_EQ(LinesStartingWith(run.out, "OpenConduit: "), (std::vector<std::string>(2, "OpenConduit: 0")));
  EXPECT_EQ(Records("Copy"), (std::vector<std::string>{"one", "two"}));
}

TEST_F(HotSyncDesktop, InstallsTheQueuedFilesFirstAndLeavesWhatItCannotInstallQueued) {
  const CreatorId creator = UniqueCreator();
  Register(creator, palm_testing::LibraryBesideTest("test_conduit"), 2, "Copier");
  // An older database of the same name is replaced; the queued one's
  // creator is on the handheld only once the queue is installed, and its
  // conduit then reads it.
  Put(Database("Source", CreatorFromText("Old1"), {"old"}));
  const User user = Ivanov();
  const std::string memory = QueueFolder(user, std::nullopt), card = QueueFolder(user, 1);
  palm::WritePdbFile(memory + "\\notes.pdb", Database("Source", creator, {"queued", "records"}));
  testing_support::WriteBytes(memory + "\\readme.txt", "not a database\n");
  testing_support::WriteBytes(card + "\\photo.jpg", std::string("\xFF\xD8\xFF\0jpeg", 8));
  image_.WriteUserName("Ivanov");

  ProgramRun run = Sync();
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "Installed: "),
            (std::vector<std::string>{"Installed: notes.pdb -> " + image_.DatabasePath("Source"),
                                      "Installed: photo.jpg -> " + handheld_ + "\\Card1\\photo.jpg"}))
      << run.out;
  EXPECT_NE(run.err.find("hotsync: \"" + memory + "\\readme.txt\" stays queued: it is not a Palm database"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(QueuedFiles(user, std::nullopt), (std::vector<std::string>{"readme.txt"}));
  EXPECT_EQ(QueuedFiles(user, 1), (std::vector<std::string>{}));
  EXPECT_EQ(testing_support::ReadBytes(handheld_ + "\\Card1\\photo.jpg"), std::string("\xFF\xD8\xFF\0jpeg", 8));
  EXPECT_EQ(LinesStartingWith(run.out, "Conduit: Copier "),
            (std::vector<std::string>{"Conduit: Copier '" + CreatorText(creator) + "' " +
                                      palm_testing::LibraryBesideTest("test_conduit")}));
  EXPECT_EQ(Records("Copy"), (std::vector<std::string>{"queued", "records"}));
}

TEST_F(HotSyncDesktop, TheHandheldsUserMustBeAHotSyncUserOfThisDesktop) {
  struct Case {
    const char* what;
    std::vector<std::string> more;
    int exitCode;
    std::string message;  // on stderr, or the line on stdout when it ran
  };
  const Case cases[] = {
      {"unknown user", {"--user", "Sidorov"}, 3,
       "hotsync: the handheld's user \"Sidorov\" is not a HotSync user of this Palm Desktop; "
       "its HotSync users are \"Ivanov\", \"Petrov\"\n"},
      {"the name's case matters", {"--user", "petrov"}, 3,
       "hotsync: the handheld's user \"petrov\" is not a HotSync user of this Palm Desktop; "
       "its HotSync users are \"Ivanov\", \"Petrov\"\n"},
      {"known user, nothing registered for the handheld", {"--user", "Petrov"}, 0,
       "No registered conduit for the databases on the handheld\n"},
  };
  Put(Database("Lonely", CreatorFromText("Zz9!"), {}));
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--handheld", handheld_};
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    ProgramRun run = HotSync(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_EQ(c.exitCode == 0 ? run.out : run.err, c.message) << c.what;
  }
  palm::HandheldImage fresh(temp_.File("fresh"));
  platform::MakeDirectory(fresh.Folder());
  ProgramRun run = HotSync({"--handheld", fresh.Folder()});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err, "hotsync: the handheld has no HotSync user name (give it one with --user); "
                     "its HotSync users are \"Ivanov\", \"Petrov\"\n");
}

TEST_F(HotSyncDesktop, TheStayingWindowAnswersEveryRestartRequestAndEndsWhenClosed) {
  palm_testing::WatchedProgram hotsync(HotSyncProgram(), {"--stay"});
  const std::string title = palm::KittyHawkTitle(StateKey());
  ASSERT_EQ(hotsync.WaitForLine("HotSync Manager waiting: "),
            "HotSync Manager waiting: window \"" + title + "\" (close it to end)")
      << hotsync.Output();
  HWND window = FindWindowA(palm::kKittyHawkClass, title.c_str());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), nullptr);
  const std::string answer = "Read the conduit registrations again: ";

  // The installer's old way: the message itself.
  ASSERT_TRUE(PostMessageA(window, palm::kReadRegistrationsMessage, 1, 0));
  EXPECT_NE(hotsync.WaitForLine(answer, 1), "") << hotsync.Output();

  // Its way through hsAPI.dll.
  ASSERT_EQ(Bind<HsSetAppStatusCall>("hsAPI.dll", "HsSetAppStatus")(2, 0), kOk);
  EXPECT_NE(hotsync.WaitForLine(answer, 2), "") << hotsync.Output();

  // hotsync.exe started with nothing, as the old restart starts it, finds
  // the running one, asks it, and ends.
  ProgramRun second = HotSync({});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, "Asked the running HotSync Manager to read the conduit registrations again\n");
  EXPECT_NE(hotsync.WaitForLine(answer, 3), "") << hotsync.Output();

  // Every answer says how many there are.
  for (const std::string& line : LinesStartingWith(hotsync.Output(), answer)) {
    const std::string count = line.substr(answer.size());
    EXPECT_TRUE(count.size() > std::string(" registered").size() &&
                count.find_first_not_of("0123456789") == count.size() - std::string(" registered").size())
        << line;
  }

  ASSERT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
  EXPECT_EQ(hotsync.Wait(), 0u) << hotsync.Output();
  EXPECT_EQ(FindWindowA(palm::kKittyHawkClass, title.c_str()), nullptr);
  // At least ours: an installer's old restart in another test process posts
  // to whichever KittyHawk window it finds first.
  EXPECT_GE(LinesStartingWith(hotsync.Output(), answer).size(), 3u) << hotsync.Output();
}

}  // namespace
