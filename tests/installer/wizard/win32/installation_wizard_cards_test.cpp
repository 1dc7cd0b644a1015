// The feature page over a Palm Desktop stand-in whose users' handhelds have
// memory cards: the card items of the menus, card choices, the three card
// questions and what each answer does to the following users; and one
// installation through the pages with the real run.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "installer/card_queries.h"
#include "installer/steps/win32/installation_run.h"
#include "installer/steps/win32/uninstaller.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/system/win32/system_folders.h"
#include "installer/wizard/win32/feature_page.h"
#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/shortcut_page_res.h"
#include "installer/wizard/win32/wizard_text.h"
#include "installer/xml_document.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/wide_text.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/installer/wizard/win32/wizard_driver.h"
#include "tests/support/file_bytes.h"

namespace installer {
namespace {

using P = TWizardPage;
using palm_desktop::Card;
using palm_desktop::User;

const User kIvan{"Ivan", 0, "", {Card{1, "SD Card"}, Card{2, "Photos"}}};
const User kOlga{"Olga", 0, "", {Card{5, "Backup"}}};
const User kPetr{"Petr", 0, "", {}};
// Her first card listed is Music: a card of the chosen name is not her first.
const User kAnna{"Anna", 0, "", {Card{3, " sd card "}, Card{4, "Hidden", 0x706E7073}, Card{6, "Music"}}};

class WizardCardsTest : public WizardTest {
protected:
  // The product of AddHandheldProduct for these Palm Desktop users, all of
  // them chosen, on the feature page for the first.
  void OpenFor(std::vector<User> users) {
    AddHandheldProduct(0);
    UsePalmDesktop(std::move(users));
    Open();
    Next();
    if (Page() == P::UserSelection) Next();
    ASSERT_EQ(Page(), P::Features);
  }

  // The first user puts the program onto the card of this name.
  void ProgramOnCard(const std::string& name) {
    SelectNode({0, std::nullopt});
    Command(IDM_FILE_CARD + CardPosition(in.installerUsers[0].userIndex, name));
    EXPECT_EQ(NodeImage({0, std::nullopt}), 2);
  }

  std::int16_t ProgramSlot(std::size_t user) const { return recorded.users.at(user).fileSlots.at(0); }
};

TEST_F(WizardCardsTest, MenusListTheCurrentUsersCardsLastFirst) {
  OpenFor({kIvan, kAnna});
  const MenuLine kRule{L"-", false};
  std::vector<TCardSlot> cards = ListCards(in, 0);
  ASSERT_EQ(cards.size(), 2u);
  std::wstring first = Wide(cards[0].name), second = Wide(cards[1].name);
  EXPECT_EQ(ClickNode({0, std::nullopt}, true), (std::vector<MenuLine>{{L"Install", false},
                                                                       kRule,
                                                                       {L"Install To Palm", true},
                                                                       {second, true},
                                                                       {first, true},
                                                                       kRule,
                                                                       {L"Do Not Install", true}}));
  EXPECT_EQ(ClickNode({1, std::nullopt}, true), (std::vector<MenuLine>{{L"Install all files", false},
                                                                       kRule,
                                                                       {L"Install all files To Palm", true},
                                                                       {L"Install all to " + second, true},
                                                                       {L"Install all to " + first, true},
                                                                       kRule,
                                                                       {L"Do Not Install", true}}));
  // Anna's hidden slot is not offered; her cards too read last first.
  SendMessageW(Control(P::Features, IDC_FEATURE_USERS), CB_SETCURSEL, 1, 0);
  SendMessageW(wizard->PanelOf(P::Features), WM_COMMAND, MAKEWPARAM(IDC_FEATURE_USERS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Control(P::Features, IDC_FEATURE_USERS)));
  EXPECT_EQ(ClickNode({0, std::nullopt}, true), (std::vector<MenuLine>{{L"Install", false},
                                                                       kRule,
                                                                       {L"Install To Palm", true},
                                                                       {L" sd card ", true},
                                                                       {L"Music", true},
                                                                       kRule,
                                                                       {L"Do Not Install", true}}));
}

TEST_F(WizardCardsTest, InstallAllToACardSetsItForEveryFileOfTheGroup) {
  OpenFor({kIvan});
  SelectNode({1, std::nullopt});
  Command(IDM_GROUP_CARD + CardPosition(0, "Photos"));
  EXPECT_EQ(NodeImage({1, std::nullopt}), 10);
  EXPECT_EQ(NodeImage({1, 0}), 2);
  EXPECT_EQ(NodeImage({1, 1}), 2);
  Next();
  ASSERT_EQ(recorded.users.size(), 1u);
  EXPECT_EQ(recorded.users[0].fileChoices, (std::vector<std::int16_t>{1, 1, 1}));
  // The card keeps the slot number the Palm Desktop gave it.
  EXPECT_EQ(recorded.users[0].fileSlots, (std::vector<std::int16_t>{-1, 2, 2}));
}

struct QuestionCase {
  const char* what;
  std::vector<User> users;
  const char* textStart;  // empty: no question
  const char* caption;
  std::vector<std::int16_t> slotsOnYes;  // the program's slot per user
};

void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.what; }

class WizardCardQuestionTest : public WizardCardsTest, public testing::WithParamInterface<QuestionCase> {};

TEST_P(WizardCardQuestionTest, YesSharesTheCardChoice) {
  const QuestionCase& c = GetParam();
  OpenFor(c.users);
  ProgramOnCard("SD Card");
  ui.answers = {TBoxAnswer::Yes};
  Next();
  if (*c.textStart) {
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind(c.textStart, 0), 0u) << ui.boxes[0].text;
    EXPECT_EQ(ui.boxes[0].caption, c.caption);
    EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Question);
    EXPECT_EQ(ui.boxes[0].buttons, TBoxButtons::YesNo);
  } else {
    EXPECT_TRUE(ui.boxes.empty());
    ui.answers.clear();
  }
  ASSERT_EQ(recorded.runs, 1);
  ASSERT_EQ(recorded.users.size(), c.slotsOnYes.size());
  for (std::size_t i = 0; i < c.slotsOnYes.size(); ++i) {
    EXPECT_EQ(recorded.users[i].fileChoices, (std::vector<std::int16_t>{1, 1, 1})) << recorded.users[i].userName;
    EXPECT_EQ(ProgramSlot(i), c.slotsOnYes[i]) << recorded.users[i].userName;
  }
}

class WizardCardAnswerNoTest : public WizardCardQuestionTest {};

TEST_P(WizardCardAnswerNoTest, NoClearsTheCheckBoxAndStays) {
  const QuestionCase& c = GetParam();
  OpenFor(c.users);
  ProgramOnCard("SD Card");
  ui.answers = {TBoxAnswer::No};
  Next();
  EXPECT_EQ(Page(), P::Features);
  EXPECT_EQ(ComboSelection(), 0);
  EXPECT_FALSE(Checked(P::Features, IDC_FEATURE_SHARE));
  // Without the check box, each user is asked in turn.
  Next();
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_EQ(recorded.runs, 0);
}

const QuestionCase kQuestions[] = {
    {"neither",
     {kIvan, kOlga, kPetr},
     "Not all users selected for installation have installable expansion cards\nand not all selected expansion cards "
     "are available for all users with\nexpansion cards.\n\nDo you want Quillon Corvane Wizard to install directly to "
     "the Palm\ndevice, or the first installable expansion card, for those users?",
     "Quillon Corvane Wizard",
     {1, 5, -1}},
    {"cardsMissing",
     {kIvan, kPetr},
     "Not all users selected for installation have installable expansion cards.\n\nDo you want Quillon Corvane "
     "Wizard to install directly to the Palm\ndevice for those users?",
     "Quillon Corvane Wizard ",
     {1, -1}},
    {"namesMissing",
     {kIvan, kOlga},
     "Not all users selected for installation have a matching expansion card.\n\nDo you want Quillon Corvane Wizard "
     "to install directly to the first\ninstallable expansion card for those users?",
     "Quillon Corvane Wizard",
     {1, 5}},
    {"everyoneHasIt", {kIvan, kAnna}, "", "", {1, 3}},
};
std::string CaseName(const testing::TestParamInfo<QuestionCase>& info) { return info.param.what; }
INSTANTIATE_TEST_SUITE_P(Cards, WizardCardQuestionTest, testing::ValuesIn(kQuestions), CaseName);
// The cases that ask.
INSTANTIATE_TEST_SUITE_P(Cards, WizardCardAnswerNoTest, testing::ValuesIn(kQuestions, kQuestions + 3), CaseName);

// A card forced on a file becomes "do not install" for a user without cards.
TEST_F(WizardCardsTest, ForcedCardFileIsLeftOutForAUserWithoutCards) {
  AddHandheldProduct(0);
  in.installationFiles[0].forceCardInstallation = true;
  UsePalmDesktop({kIvan, kPetr});
  Open();
  Next();
  Next();
  ASSERT_EQ(Page(), P::Features);
  EXPECT_EQ(NodeImage({0, std::nullopt}), 2);
  ClickIn(P::Features, IDC_FEATURE_SHARE);
  ui.answers = {};
  Next();
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_EQ(NodeImage({0, std::nullopt}), 3);
  Next();
  ASSERT_EQ(recorded.users.size(), 2u);
  EXPECT_EQ(recorded.users[0].fileChoices[0], 1);
  EXPECT_EQ(recorded.users[0].fileSlots[0], static_cast<std::int16_t>(ListCards(in, 0).at(0).slot));
  EXPECT_EQ(recorded.users[1].fileChoices[0], -1);
}

// A silent installation that shows its message first chooses every user
// as the silent run does: a file meant only for a card goes to each
// user's first card, never into the handheld's memory.
TEST_F(WizardCardsTest, TheSilentRouteAfterItsMessagePutsACardOnlyFileOnTheFirstCard) {
  AddHandheldProduct(0);
  in.installationFiles[0].forceCardInstallation = true;
  in.installationFiles[0].ungrouped = true;  // chosen by default
  UsePalmDesktop({kIvan, kOlga});
  in.preInstallMessageFile = dir.File("before.txt");
  testing_support::WriteBytes(in.preInstallMessageFile, "Before");
  in.silentMode = true;
  in.silentShowPreInstallMessage = true;
  Open(TWizardStart::Welcome);
  ASSERT_EQ(Page(), P::PreInstallMessage);
  Next();
  ASSERT_EQ(recorded.users.size(), 2u);
  for (std::size_t user = 0; user < 2; ++user) {
    EXPECT_EQ(recorded.users[user].fileChoices[0], 1);
    EXPECT_EQ(ProgramSlot(user), static_cast<std::int16_t>(ListCards(in, recorded.users[user].userIndex).at(0).slot))
        << recorded.users[user].userName;
  }
}

// One installation through the pages with the real run: each user's
// choices reach that user's install queues, a card choice the card's queue.
// The programs-list key's record path, from its command line
// `<copy> /u "<record>"`; empty without one.
std::string RecordNamedBy(const std::string& uninstallKey) {
  const std::optional<std::string> command = install_testing::ReadString(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
  if (!command) return "";
  const std::size_t open = command->find(" /u \"");
  if (open == std::string::npos || command->back() != '"') return "";
  return command->substr(open + 5, command->size() - open - 6);
}

// Where the shell says a link file points; empty when it cannot load it.
std::string LinkTarget(const std::string& linkFile) {
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    return "";
  std::string target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    char path[MAX_PATH + 1] = {};
    if (SUCCEEDED(file->Load(platform::Wide(linkFile).c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
      target = path;
    file->Release();
  }
  link->Release();
  return target;
}

// An element of the record as one line: its name, then its attributes
// (namespace declarations aside) and its text.
std::string RecordLine(const XmlElement& element) {
  std::string line = element.name;
  for (const XmlAttribute& attribute : element.attributes) line += " " + attribute.name + "=" + attribute.value;
  if (!element.text.empty()) line += " [" + element.text + "]";
  return line;
}

// What an installation leaves in the system folder, the registry, the
// Start menu and the Conduit Manager for a product of this process's own,
// taken back when the test ends, passed or not: by the record's own removal
// while nobody ran it, then whatever that left.
class InstalledProductCleanup {
public:
  InstalledProductCleanup(const install_testing::TestProduct& product, palm_desktop::CreatorId creator,
                          std::string shortcutFolder)
      : product_(product), creator_(creator), shortcutFolder_(std::move(shortcutFolder)) {
    palm_desktop::RemoveConduit(creator_);  // left by a crashed run of this number
  }
  InstalledProductCleanup(const InstalledProductCleanup&) = delete;
  InstalledProductCleanup& operator=(const InstalledProductCleanup&) = delete;
  ~InstalledProductCleanup() {
    if (!removed && platform::FileExists(product_.RecordPath(0))) {
      TPalmInstaller player;
      player.installerPath = product_.SystemCopy();
      install_testing::RecordingUi ui;
      try {
        Uninstall(player, product_.RecordPath(0), ui);
      } catch (const std::exception&) {
        // What the removal could not take is taken below.
      }
    }
    palm_desktop::RemoveConduit(creator_);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(platform::Wide(shortcutFolder_)), ignored);
  }
  bool removed = false;  // the test ran the record's removal itself

private:
  const install_testing::TestProduct& product_;
  palm_desktop::CreatorId creator_;
  std::string shortcutFolder_;
};

// One installation clicked through the folder, users, feature and shortcut
// pages with the real run, of a product with handheld files, a program
// with a shortcut and a conduit, checked where a person meets it: the
// files in the folder chosen, each user's queues, the shortcut as the
// shell reads it, the conduit as the Conduit Manager lists it and the
// record the programs list names; then that record's removal leaves none
// of it.
TEST_F(WizardCardsTest, AnInstallationThroughThePagesInstallsAndRecordsWhatWasChosen) {
  install_testing::TestProduct product(" wizard");
  AddHandheldProduct(0);
  product.Prepare(in);
  const std::string number = std::to_string(GetCurrentProcessId());
  // 'W' and three letters from the process number: the conduit list is
  // shared by the tests running side by side in the prefix.
  std::string creatorText = "W";
  for (unsigned n = static_cast<unsigned>(GetCurrentProcessId()), i = 0; i < 3; ++i, n /= 26)
    creatorText += static_cast<char>('a' + n % 26);
  const palm_desktop::CreatorId creator = palm_desktop::CreatorFromText(creatorText);

  struct PcFile {
    const char* name;
    const char* content;
  };
  for (PcFile f : {PcFile{"ventara.exe", "MZ ventara"}, PcFile{"ventcond.dll", "MZ conduit"}}) {
    TPalmInstallerFile& file = in.installationFiles.emplace_back();
    file.fileName = f.name;
    file.sourcePath = dir.File(f.name);
    file.destination = "$USERINSTALLDIR";
    testing_support::WriteBytes(file.sourcePath, f.content);
  }
  in.installationFiles[3].shortcut = std::make_unique<TShortcutSettings>();
  in.installationFiles[3].shortcut->description = "Ventara Prices";
  in.installationFiles[4].conduit = std::make_unique<TConduitSettings>();
  in.installationFiles[4].conduit->creatorID = creatorText;
  in.installationFiles[4].conduit->priority = 3;
  in.allowUserPathSelection = true;
  in.installationDirectory = dir.File("Default\\Ventara");
  in.allowUserShortcutPathPrompt = true;
  in.shortcutFolder = "Ventara";
  // The folder chosen lies in one that exists, so that the installation
  // makes (and records) only the product's own; its Cyrillic name goes
  // through the record in the ANSI code page.
  const std::string parent = dir.File(platform::Utf8ToAnsi("Выбранная папка"));
  ASSERT_TRUE(CreateDirectoryA(parent.c_str(), nullptr));
  const std::string chosen = parent + "\\Ventara";
  const std::string shortcutRoot = GetProgramsMenuFolder() + "\\Ventara wizard " + number;
  InstalledProductCleanup cleanup(product, creator, shortcutRoot);

  UsePalmDesktop({kIvan, kOlga, kPetr});
  run = RunInstallation;
  Open();
  Next();
  ASSERT_EQ(Page(), P::InstallFolder);
  ClickIn(P::InstallFolder, IDC_FOLDER_CHANGE);
  SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, platform::Wide(chosen));
  Next();
  ASSERT_EQ(Page(), P::ShortcutFolder);
  // Two new folders, so that the removal must take the inner one first.
  SetPanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT, platform::Wide("Ventara wizard " + number + "\\Sales"));
  Next();
  ASSERT_EQ(Page(), P::UserSelection);
  Next();
  ASSERT_EQ(Page(), P::Features);
  ProgramOnCard("SD Card");
  SelectNode({1, 1});
  Command(IDM_FILE_DO_NOT_INSTALL);  // no clients table for anyone
  ui.answers = {TBoxAnswer::Yes};
  Next();
  ASSERT_EQ(ui.boxes.size(), 1u) << "the card question, and no failure: " << ui.boxes.back().text;
  ASSERT_EQ(Page(), P::Final);
  Next();
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Finished);

  // The PC files, in the folder chosen.
  EXPECT_EQ(testing_support::ReadBytes(chosen + "\\ventara.exe"), "MZ ventara");
  EXPECT_EQ(testing_support::ReadBytes(chosen + "\\ventcond.dll"), "MZ conduit");
  EXPECT_FALSE(platform::DirectoryExists(dir.File("Default"))) << "the folder offered first";

  // Each user's queues.
  std::vector<User> users = palm_desktop::ReadDesktop().users;
  ASSERT_EQ(users.size(), 3u);
  using Files = std::vector<std::string>;
  EXPECT_EQ(palm_desktop::QueuedFiles(users[0], 1u), Files{"ventara.prc"});  // Ivan's SD Card
  EXPECT_EQ(palm_desktop::QueuedFiles(users[0], std::nullopt), Files{"prices.pdb"});
  EXPECT_EQ(palm_desktop::QueuedFiles(users[1], 5u), Files{"ventara.prc"});  // Olga's first card
  EXPECT_EQ(palm_desktop::QueuedFiles(users[1], std::nullopt), Files{"prices.pdb"});
  EXPECT_EQ(palm_desktop::QueuedFiles(users[2], std::nullopt), (Files{"prices.pdb", "ventara.prc"}));  // no cards

  // The shortcut, as the shell reads it.
  const std::string link = shortcutRoot + "\\Sales\\Ventara Prices.lnk";
  EXPECT_EQ(LinkTarget(link), chosen + "\\ventara.exe") << link;

  // The conduit, as the Conduit Manager lists it; HotSync asked to restart.
  const std::optional<palm_desktop::Conduit> conduit = palm_desktop::FindConduit(creator);
  ASSERT_TRUE(conduit) << "no conduit registered for " << creatorText;
  EXPECT_EQ(conduit->texts.count("conduit") ? conduit->texts.at("conduit") : "<none>", chosen + "\\ventcond.dll");
  EXPECT_EQ(conduit->priority, 3u);
  EXPECT_EQ(palm_desktop::ReadDesktop().restartRequests, 1u);

  // The record the programs list names: every change above, to be taken
  // back. The queues are the Palm Desktop's, emptied by its next HotSync.
  const std::string record = RecordNamedBy(product.UninstallKey());
  ASSERT_EQ(record, product.RecordPath(0));
  const XmlElement root = LoadXmlDocument(record);
  EXPECT_EQ(root.name, "Uncorvane");
  std::vector<std::string> lines;
  for (const XmlElement& element : root.children) lines.push_back(RecordLine(element));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "deletion deletionType=Directory deletionPath=" + chosen + "\\",  // as the folder page gives it
                       "deletion deletionType=File deletionPath=" + chosen + "\\ventara.exe",
                       "deletion deletionType=Directory deletionPath=" + shortcutRoot + "\\Sales",
                       "deletion deletionType=Directory deletionPath=" + shortcutRoot,
                       "deletion deletionType=File deletionPath=" + link,
                       "deletion deletionType=File deletionPath=" + chosen + "\\ventcond.dll",
                       "removeConduit conduitPath=" + chosen + "\\ventcond.dll creatorID=" + creatorText,
                       "deletion deletionType=RegistryKey deletionPath=HKEY_CURRENT_USER\\" + conduit->key +
                           " creatorID=" + creatorText,
                       "deletion deletionType=RegistryKey deletionPath=\\" + product.UninstallKey(),
                       "hotSyncPath [" + in.hotSyncDirectory + "]",
                   }));

  // Its removal leaves nothing of the product.
  TPalmInstaller player;
  player.installerPath = product.SystemCopy();
  install_testing::RecordingUi closing;
  cleanup.removed = true;
  EXPECT_FALSE(Uninstall(player, record, closing));
  EXPECT_FALSE(platform::DirectoryExists(chosen));
  EXPECT_TRUE(platform::DirectoryExists(parent)) << "a folder the installation did not make";
  EXPECT_FALSE(platform::DirectoryExists(shortcutRoot));
  EXPECT_FALSE(palm_desktop::FindConduit(creator));
  EXPECT_FALSE(install_testing::KeyExists(HKEY_CURRENT_USER, conduit->key));
  EXPECT_FALSE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey()));
  EXPECT_FALSE(platform::FileExists(product.SystemCopy()));
  EXPECT_EQ(SharedFileCount(product.SystemCopy()), std::nullopt);
  EXPECT_EQ(player.uninstallMessages, "");
}

}  // namespace
}  // namespace installer
