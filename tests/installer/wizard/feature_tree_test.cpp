#include "installer/wizard/feature_tree.h"

#include <gtest/gtest.h>

#include "installer/corvane_types.h"

namespace installer {
namespace {

// A product with: an ungrouped PC file (0); group 1 "Program" with one
// handheld file (1); group 2 "Extras" with a PC file (2), a handheld file
// (3) and a card-only handheld file (4); group 3 "Databases", off by
// default, with two card-installable handheld files (5, 6); group 4 "Docs"
// with one PC file (7).
class FeatureTreeTest : public testing::Test {
protected:
  FeatureTreeTest() {
    in.productName = "Ventara & Co";
    auto group = [&](std::int16_t id, const char* description, bool byDefault = true) {
      TFileGroup g;
      g.id = id;
      g.description = description;
      g.installByDefault = byDefault;
      in.fileGroups.push_back(g);
    };
    group(1, "Program");
    group(2, "Extras");
    group(3, "Databases", false);
    group(4, "Docs");
    group(5, "Empty");
    auto file = [&](std::int16_t group, const char* name, const char* destination) -> TPalmInstallerFile& {
      TPalmInstallerFile& f = in.installationFiles.emplace_back();
      f.fileName = name;
      f.fileDescription = std::string("About ") + name;
      f.destination = destination;
      f.fileGroup = group;
      f.ungrouped = group == 0;
      return f;
    };
    file(0, "setup.ini", "$PROGFILESDIR\\Ventara");
    file(1, "ventara.prc", "$PALM_DEVICE").cardInstallable = true;
    file(2, "ventcond.dll", "$HOTSYNCDIR");
    file(2, "extras.pdb", "$Palm_Device").cardInstallable = true;
    TPalmInstallerFile& forced = file(2, "pictures.pdb", "$PALM_DEVICE");
    forced.cardInstallable = true;
    forced.forceCardInstallation = true;
    file(3, "prices.pdb", "$PALM_DEVICE").cardInstallable = true;
    file(3, "clients.pdb", "$PALM_DEVICE").cardInstallable = true;
    file(4, "manual.txt", "$PROGFILESDIR\\Ventara").installByDefault = false;
    tree = BuildFeatureTree(
        in, [](const TPalmInstallerFile& f) -> std::uint64_t { return f.fileName.size() * 1000; },
        [](std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; });
  }

  std::vector<int> Images() const {
    std::vector<int> images;
    for (const TFeatureNode& node : tree.nodes) {
      images.push_back(node.image);
      for (const TFeatureNode& child : node.children) images.push_back(child.image);
    }
    return images;
  }

  TPalmInstaller in;
  TFeatureTree tree;
};

TEST_F(FeatureTreeTest, BuiltWithLabelsNodeInfoAndFirstChoices) {
  EXPECT_EQ(tree.rootLabel, "Ventara & Co");
  ASSERT_EQ(tree.nodes.size(), 4u);  // the empty group has nothing to choose

  const TFeatureNode& single = tree.nodes[0];
  EXPECT_EQ(single.label, "Program (11000 bytes)");
  ASSERT_TRUE(single.info);
  EXPECT_EQ(single.info->fileIndex, 1);
  EXPECT_EQ(single.info->cardSlot, -1);
  EXPECT_TRUE(single.children.empty());

  const TFeatureNode& extras = tree.nodes[1];
  EXPECT_EQ(extras.label, "Extras (34000 bytes)");
  EXPECT_FALSE(extras.info);
  ASSERT_EQ(extras.children.size(), 3u);
  EXPECT_EQ(extras.children[0].label, "About ventcond.dll");
  EXPECT_EQ(extras.children[2].info->fileIndex, 4);
  EXPECT_EQ(extras.children[2].info->cardSlot, 0);  // forced onto the first card

  // Program handheld; Extras a PC group with its PC file in the group's
  // PC image, a handheld file and a card file; Databases off; Docs, a
  // single-file group, follows its group, not its file.
  EXPECT_EQ(Images(), (std::vector<int>{1, 8, 8, 1, 2, 3, 3, 3, 0}));
  EXPECT_EQ(extras.children[0].Choice(), TChoice::Pc);
}

TEST_F(FeatureTreeTest, ApplyingAUserResetsChoicesAndGroupImages) {
  ChooseForFile(tree.nodes[0], TChoice::DoNotInstall, -1);
  ChooseForGroup(tree.nodes[2], in, TChoice::Card, 1);

  ApplyCurrentUser(tree, in, /*userHasCard=*/true);
  // Extras: first child PC, then a handheld and a card child: the group
  // shows PC. Databases, off by default, stays off as when the tree was
  // built, and Docs follows its group as then: every user starts alike.
  EXPECT_EQ(Images(), (std::vector<int>{1, 0, 0, 1, 2, 3, 3, 3, 0}));
  EXPECT_EQ(tree.nodes[2].children[0].info->cardSlot, -1);

  ApplyCurrentUser(tree, in, /*userHasCard=*/false);
  EXPECT_EQ(tree.nodes[1].children[2].image, 3);  // no card to force it onto
}

TEST_F(FeatureTreeTest, EveryUserStartsWithTheChoicesOfTheFirstShowing) {
  const std::vector<int> built = Images();
  for (bool userHasCard : {true, false}) {
    ApplyCurrentUser(tree, in, userHasCard);
    std::vector<int> applied = Images();
    // Only what a user's handheld decides may differ: the card-only file
    // without a card, and the PC image a group node's PC child is built
    // with (8, the PC choice) becoming the file image 0.
    for (std::size_t i = 0; i < applied.size(); ++i) {
      SCOPED_TRACE(i);
      if (built[i] == 8 && applied[i] == 0) continue;
      if (!userHasCard && i == 4) {
        EXPECT_EQ(applied[i], 3);
        continue;
      }
      EXPECT_EQ(applied[i], built[i]);
    }
  }
}

TEST_F(FeatureTreeTest, GroupImageRules) {
  struct Case {
    std::vector<TChoice> children;
    TChoice shown;
  };
  using C = TChoice;
  const Case kCases[] = {
      {{C::Card, C::Handheld}, C::Handheld},
      {{C::Card, C::Card}, C::Card},
      {{C::DoNotInstall, C::Pc}, C::Pc},
      {{C::Pc, C::DoNotInstall}, C::Pc},
      {{C::DoNotInstall, C::DoNotInstall}, C::DoNotInstall},
      {{C::Handheld, C::DoNotInstall}, C::Handheld},
      {{C::DoNotInstall, C::Handheld}, C::DoNotInstall},
  };
  for (const Case& c : kCases) {
    // Give the Extras children files whose defaults are the wanted choices.
    TPalmInstaller p;
    TFileGroup g;
    g.id = 1;
    p.fileGroups.push_back(g);
    for (C choice : c.children) {
      TPalmInstallerFile& f = p.installationFiles.emplace_back();
      f.fileGroup = 1;
      f.ungrouped = false;
      f.destination = choice == C::Pc ? "C:\\x" : "$PALM_DEVICE";
      f.installByDefault = choice != C::DoNotInstall;
      f.forceCardInstallation = choice == C::Card;
    }
    TFeatureTree t = BuildFeatureTree(
        p, [](const TPalmInstallerFile&) { return std::uint64_t{1}; }, [](std::uint64_t) { return std::string(); });
    ApplyCurrentUser(t, p, true);
    EXPECT_EQ(t.nodes[0].Choice(), c.shown) << static_cast<int>(c.children[0]) << static_cast<int>(c.children[1]);
    EXPECT_LT(t.nodes[0].image, 4);  // file images once a user is applied
  }
}

TEST_F(FeatureTreeTest, MenusEnableWhatTheFilesAllow) {
  const auto& files = in.installationFiles;
  TFileMenuState pc = FileMenuState(files[2]);
  EXPECT_TRUE(pc.install);
  EXPECT_FALSE(pc.installToPalm);
  EXPECT_FALSE(pc.cards);
  TFileMenuState handheld = FileMenuState(files[3]);
  EXPECT_FALSE(handheld.install);
  EXPECT_TRUE(handheld.installToPalm);
  EXPECT_TRUE(handheld.cards);
  TFileMenuState forced = FileMenuState(files[4]);
  EXPECT_FALSE(forced.installToPalm);
  EXPECT_TRUE(forced.cards);
  EXPECT_TRUE(forced.doNotInstall);

  TGroupMenuState mixed = GroupMenuState(tree.nodes[1], in);
  EXPECT_TRUE(mixed.installAll);
  EXPECT_FALSE(mixed.installAllToPalm);
  EXPECT_FALSE(mixed.cards);
  TGroupMenuState cards = GroupMenuState(tree.nodes[2], in);
  EXPECT_FALSE(cards.installAll);
  EXPECT_TRUE(cards.installAllToPalm);
  EXPECT_TRUE(cards.cards);
}

TEST_F(FeatureTreeTest, GroupChoicesReachEveryChild) {
  TFeatureNode& extras = tree.nodes[1];
  ChooseForGroup(extras, in, TChoice::DoNotInstall, -1);
  EXPECT_EQ(Images(), (std::vector<int>{1, 3, 3, 3, 3, 3, 3, 3, 0}));
  ChooseForGroup(extras, in, TChoice::Handheld, -1);  // "Install all files To Palm"
  EXPECT_EQ(extras.image, 9);
  EXPECT_EQ(extras.children[0].image, 0);  // a PC file stays on the PC
  EXPECT_EQ(extras.children[1].image, 1);
  EXPECT_EQ(extras.children[2].image, 1);
  EXPECT_EQ(extras.children[2].info->cardSlot, -1);

  TFeatureNode& databases = tree.nodes[2];
  ChooseForGroup(databases, in, TChoice::Card, 1);  // "Install all to" the second card
  EXPECT_EQ(databases.image, 10);
  for (const TFeatureNode& child : databases.children) {
    EXPECT_EQ(child.image, 2);
    EXPECT_EQ(child.info->cardSlot, 1);
  }
}

TEST_F(FeatureTreeTest, StoredChoicesUseTheCardsSlotNumbers) {
  const std::vector<TCardSlot> cards{{7, "SD Card"}, {3, "Memory Stick"}};
  ChooseForFile(tree.nodes[0], TChoice::Card, 1);           // Program on the second card listed
  ChooseForFile(tree.nodes[3], TChoice::DoNotInstall, -1);  // a single-file group left out
  TInstallerUser user(THotSyncUser{0, "Ivan"}, in.installationFiles);

  EXPECT_TRUE(StoreFeatureChoices(tree, cards, user));
  EXPECT_EQ(user.fileChoices, (std::vector<std::int16_t>{1, 1, 1, 1, 1, -1, -1, -1}));
  EXPECT_EQ(user.fileSlots, (std::vector<std::int16_t>{-1, 3, -1, -1, 7, -1, -1, -1}));
  EXPECT_EQ(ChosenCardNames(user, cards), (std::vector<std::string>{"Memory Stick", "SD Card"}));

  ChooseForFile(tree.nodes[0], TChoice::Handheld, -1);
  ChooseForFile(tree.nodes[1].children[2], TChoice::DoNotInstall, -1);
  EXPECT_FALSE(StoreFeatureChoices(tree, cards, user));
  EXPECT_EQ(user.fileSlots[1], -1);
}

TEST(FeatureCardQuestion, TextsAndCaptionsByCondition) {
  auto neither = CardQuestion(false, false);
  ASSERT_TRUE(neither);
  EXPECT_EQ(neither->caption, "Quillon Corvane Wizard");
  EXPECT_NE(neither->text.find("or the first installable expansion card, for those users?"), std::string::npos);
  auto noCards = CardQuestion(false, true);
  ASSERT_TRUE(noCards);
  EXPECT_EQ(noCards->caption, "Quillon Corvane Wizard ");
  EXPECT_EQ(noCards->text.rfind("Not all users selected for installation have installable expansion cards.\n\n", 0),
            0u);
  auto noMatch = CardQuestion(true, false);
  ASSERT_TRUE(noMatch);
  EXPECT_EQ(noMatch->caption, "Quillon Corvane Wizard");
  EXPECT_NE(noMatch->text.find("have a matching expansion card."), std::string::npos);
  EXPECT_FALSE(CardQuestion(true, true));
}

TEST(FeatureSharing, CardChoicesFollowTheCardsNames) {
  std::vector<TPalmInstallerFile> files(3);
  for (auto& f : files) f.ungrouped = false;
  TInstallerUser first(THotSyncUser{0, "Ivan"}, files);
  first.fileChoices = {1, 1, -1};
  first.fileSlots = {4, -1, -1};
  const std::vector<TCardSlot> firstCards{{4, "Photos"}, {2, "SD"}};

  TInstallerUser sameName(THotSyncUser{1, "Olga"}, files);
  TInstallerUser otherNames(THotSyncUser{2, "Petr"}, files);
  TInstallerUser noCards(THotSyncUser{3, "Anna"}, files);
  ShareFeatureChoices(
      first, firstCards,
      {{&sameName, {{0, "SD"}, {9, " photos "}}}, {&otherNames, {{5, "Backup"}, {6, "Music"}}}, {&noCards, {}}});
  for (const TInstallerUser* u : {&sameName, &otherNames, &noCards})
    EXPECT_EQ(u->fileChoices, first.fileChoices) << u->userName;
  EXPECT_EQ(sameName.fileSlots, (std::vector<std::int16_t>{9, -1, -1}));
  EXPECT_EQ(otherNames.fileSlots, (std::vector<std::int16_t>{5, -1, -1}));
  EXPECT_EQ(noCards.fileSlots, (std::vector<std::int16_t>{-1, -1, -1}));
}

}  // namespace
}  // namespace installer
