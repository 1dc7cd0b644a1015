// Taking back a run over a Palm Desktop stand-in: the conduit and the
// notifier it registered are unregistered, their files go, and a file it
// handed to a handheld's queue, which the Palm Desktop owns from then on,
// is logged as not undone.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/steps/win32/install_file.h"
#include "installer/steps/win32/installation_run.h"
#include "installer/steps/win32/run_undo.h"
#include "palm/desktop/desktop_state.h"
#include "platform/file.h"
#include "tests/installer/steps/win32/desktop_installation_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/recording_progress.h"

namespace installer {
namespace {

using install_testing::DesktopInstallation;
using install_testing::DesktopPerson;

// The file becomes the conduit of `creator`, registered under its own name.
void MakeConduit(TPalmInstallerFile& file, const std::string& creator) {
  file.conduit = std::make_unique<TConduitSettings>();
  file.conduit->fileName = file.fileName;
  file.conduit->creatorID = creator;
}

TEST_F(DesktopInstallation, ARegisteredConduitAndNotifierAreTakenBackAndAQueuedFileIsLogged) {
  StartDesktop({DesktopPerson("Anna", 1001)});
  in.productName = "Ventara undo " + std::to_string(GetCurrentProcessId());
  const std::string creator = UniqueCreatorText();
  const std::string library = "cond" + creator + ".dll";
  const std::size_t conduitFile = AddFile(library, place.Path(), "conduit");
  MakeConduit(in.installationFiles[conduitFile], creator);
  const std::size_t notifierFile = AddFile("notify" + creator + ".dll", place.Path());
  in.installationFiles[notifierFile].registerAsNotifier = true;
  const std::size_t handheldFile = AddFile("prices.pdb", "$PALM_DEVICE");
  const std::string notifier = place.File("notify" + creator + ".dll");
  ASSERT_TRUE(in.canRegisterNotifiers);

  {
    TRunJournalFile journal(in);
    for (std::size_t file : {conduitFile, notifierFile, handheldFile}) InstallFileForUser(in, file, 0);
    ASSERT_TRUE(palm_desktop::FindConduit(palm_desktop::CreatorFromText(creator)));
    ASSERT_EQ(in.palm.NmFind(notifier.c_str()), palm_desktop::kOk);
    install_testing::RecordingProgress progress;
    journal.Undo(progress, 3);
  }
  EXPECT_FALSE(palm_desktop::FindConduit(palm_desktop::CreatorFromText(creator)));
  EXPECT_NE(in.palm.NmFind(notifier.c_str()), palm_desktop::kOk);
  EXPECT_FALSE(platform::FileExists(place.File(library)));
  EXPECT_FALSE(platform::FileExists(notifier));
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Not undone: prices.pdb was queued for the handheld of Anna"), log.end());
  EXPECT_EQ(palm_desktop::QueuedFiles(DesktopUser(0), std::nullopt), std::vector<std::string>{"prices.pdb"})
      << "the queue is the Palm Desktop's";
}

// A reinstall registers its conduit over the earlier installation's
// registration of the same creator: taking the run back removes the run's
// registration and puts the earlier one back as it was, under its own key.
TEST_F(DesktopInstallation, AConduitRegisteredBeforeIsRegisteredAgainAsItWas) {
  StartDesktop({DesktopPerson("Anna", 1001)});
  in.productName = "Ventara undo " + std::to_string(GetCurrentProcessId());
  const std::string creator = UniqueCreatorText();
  const palm_desktop::CreatorId id = palm_desktop::CreatorFromText(creator);
  const std::string earlier = place.File("earlier\\cond" + creator + ".dll");
  ASSERT_EQ(in.palm.CmInstallCreator(id, 1), palm_desktop::kOk);
  ASSERT_EQ(in.palm.CmSetCreatorName(id, earlier.c_str()), palm_desktop::kOk);
  ASSERT_EQ(in.palm.CmSetCreatorPriority(id, 4), palm_desktop::kOk);
  const std::optional<palm_desktop::Conduit> before = palm_desktop::FindConduit(id);
  ASSERT_TRUE(before);

  const std::string library = "cond" + creator + ".dll";
  const std::size_t conduitFile = AddFile(library, place.Path(), "conduit");
  MakeConduit(in.installationFiles[conduitFile], creator);
  in.installationFiles[conduitFile].conduit->priority = 2;
  {
    TRunJournalFile journal(in);
    InstallFileForUser(in, conduitFile, 0);
    ASSERT_EQ(palm_desktop::FindConduit(id)->texts.at("conduit"), place.File(library));
    install_testing::RecordingProgress progress;
    journal.Undo(progress, 1);
  }
  const std::optional<palm_desktop::Conduit> after = palm_desktop::FindConduit(id);
  ASSERT_TRUE(after) << "the earlier registration is gone";
  EXPECT_EQ(after->key, before->key);
  EXPECT_EQ(after->texts, before->texts);
  EXPECT_EQ(after->priority, 4u);
  EXPECT_EQ(after->type, before->type);
  EXPECT_FALSE(platform::FileExists(place.File(library)));
}

// A run cancelled after it restarted HotSync for its conduit (while it
// waits for its post-install program): the undo removes the conduit and
// restarts HotSync again, so that HotSync lets go of it.
TEST_F(DesktopInstallation, AnUndoAfterHotSyncLoadedTheConduitRestartsHotSyncAgain) {
  StartDesktop({DesktopPerson("Anna", 1001)});
  in.productName = "Ventara undo " + std::to_string(GetCurrentProcessId());
  const std::string creator = UniqueCreatorText();
  const std::string library = "cond" + creator + ".dll";
  const std::size_t conduitFile = AddFile(library, place.Path(), "conduit");
  MakeConduit(in.installationFiles[conduitFile], creator);
  install_testing::NamedEvent ready, release;
  in.installationFiles.push_back(
      install_testing::HoldingPostInstallProgram("after.exe", place.File("held.txt"), ready, release));
  for (TInstallerUser& user : in.installerUsers) {
    user.fileChoices.resize(in.installationFiles.size(), 1);
    user.fileSlots.resize(in.installationFiles.size(), -1);
  }
  ASSERT_TRUE(CopyFileA(install_testing::HelperPath().c_str(), (in.sourceFolder + "after.exe").c_str(), FALSE));

  // Cancel comes once the program has started.
  struct CancelWhenReady : install_testing::RecordingProgress {
    explicit CancelWhenReady(const install_testing::NamedEvent& e) : started(e) {}
    bool CancelRequested() override { return started.WaitSet(0); }
    const install_testing::NamedEvent& started;
  } progress(ready);
  const std::uint32_t before = palm_desktop::ReadDesktop().restartRequests;
  EXPECT_EQ(RunInstallation(in, progress), TRunOutcome::Cancelled);
  release.Set();
  EXPECT_FALSE(palm_desktop::FindConduit(palm_desktop::CreatorFromText(creator)));
  EXPECT_EQ(palm_desktop::ReadDesktop().restartRequests, before + 2) << "once for the run, once after its undo";
  const std::vector<std::string>& shown = progress.shown;
  const auto rolling = std::find(shown.begin(), shown.end(), "status Rolling back...");
  ASSERT_NE(rolling, shown.end());
  EXPECT_NE(std::find(rolling, shown.end(), "status Restarting HotSync"), shown.end());
}

}  // namespace
}  // namespace installer
