// The feature page over a Palm Desktop stand-in whose users' handhelds have
// memory cards: the card items of the menus, card choices, the three card
// questions and what each answer does to the following users.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/card_queries.h"
#include "installer/win32/installation_run.h"
#include "installer/win32/feature_page.h"
#include "installer/win32/feature_page_res.h"
#include "installer/win32/wizard_text.h"
#include "tests/installer/win32/wizard_driver.h"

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

// One installation through the pages with the real run: each user's
// choices reach that user's install queues, a card choice the card's queue.
TEST_F(WizardCardsTest, AnInstallationThroughThePagesFillsTheQueues) {
  AddHandheldProduct(0);
  UsePalmDesktop({kIvan, kOlga, kPetr});
  run = RunInstallation;
  Open();
  Next();
  Next();
  ASSERT_EQ(Page(), P::Features);
  ProgramOnCard("SD Card");
  SelectNode({1, 1});
  Command(IDM_FILE_DO_NOT_INSTALL);  // no clients table for anyone
  ui.answers = {TBoxAnswer::Yes};
  Next();
  ASSERT_EQ(ui.boxes.size(), 1u);  // the card question, and no failure
  ASSERT_EQ(Page(), P::Final) << ui.boxes.back().text;
  Next();
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Finished);

  std::vector<User> users = palm_desktop::ReadDesktop().users;
  ASSERT_EQ(users.size(), 3u);
  using Files = std::vector<std::string>;
  EXPECT_EQ(palm_desktop::QueuedFiles(users[0], 1u), Files{"ventara.prc"});  // Ivan's SD Card
  EXPECT_EQ(palm_desktop::QueuedFiles(users[0], std::nullopt), Files{"prices.pdb"});
  EXPECT_EQ(palm_desktop::QueuedFiles(users[1], 5u), Files{"ventara.prc"});  // Olga's first card
  EXPECT_EQ(palm_desktop::QueuedFiles(users[1], std::nullopt), Files{"prices.pdb"});
  EXPECT_EQ(palm_desktop::QueuedFiles(users[2], std::nullopt), (Files{"prices.pdb", "ventara.prc"}));  // no cards
}

}  // namespace
}  // namespace installer
