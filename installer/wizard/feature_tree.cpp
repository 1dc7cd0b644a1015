/*
 * Builds the model of the wizard's feature tree from the installer's groups and files, changes it
 * as menu choices are made, and turns it into per-user choices. BuildFeatureTree makes the nodes,
 * ApplyCurrentUser resets them for a user, and the Choose functions change single nodes or whole
 * groups. StoreFeatureChoices then writes the result into the user's entries, from which
 * ShareFeatureChoices fills those of later users. A node's state is its image number together with
 * the card position in its `info`; positions become slot numbers only when stored.
 */
#include "installer/wizard/feature_tree.h"

#include <algorithm>

#include "installer/choice_queries.h"
#include "installer/corvane_types.h"

namespace installer {

namespace {

bool GoesToHandheld(const TPalmInstallerFile& file) { return IsHandheldDestination(file.destination); }

// The node must carry `info`. An index outside the list, a negative one included, makes at()
// throw.
const TPalmInstallerFile& FileOf(const TPalmInstaller& in, const TFeatureNode& node) {
  return in.installationFiles.at(static_cast<std::size_t>(node.info->fileIndex));
}

// A file forced onto a card starts at position 0, the user's first card, whether or not the user
// has one. ApplyCurrentUser marks the file as not installed when there is no card.
std::int32_t BuiltCardSlot(const TPalmInstallerFile& file) { return file.forceCardInstallation ? 0 : -1; }

// The files of a group, in installationFiles order.
std::vector<std::size_t> GroupFiles(const TPalmInstaller& in, const TFileGroup& group) {
  std::vector<std::size_t> files;
  for (std::size_t i = 0; i < in.installationFiles.size(); ++i)
    if (!in.installationFiles[i].ungrouped && in.installationFiles[i].fileGroup == group.id) files.push_back(i);
  return files;
}

// Visits top-level nodes that stand for a file, and all children. Group nodes are passed over, and
// BuildFeatureTree gives each child its `info`, so visitors use it without a test.
template <typename Visit>
void ForEachFileNode(TFeatureTree& tree, Visit visit) {
  for (TFeatureNode& node : tree.nodes) {
    if (node.info) visit(node);
    for (TFeatureNode& child : node.children) visit(child);
  }
}

template <typename Visit>
void ForEachFileNode(const TFeatureTree& tree, Visit visit) {
  for (const TFeatureNode& node : tree.nodes) {
    if (node.info) visit(node);
    for (const TFeatureNode& child : node.children) visit(child);
  }
}

// Card names as the Palm Desktop compares them: blanks around ignored,
// letter case ignored.
std::string CardKey(const std::string& name) {
  // "  My Card\t" becomes "my card". Only the letters A to Z are folded, and a name of nothing but
  // blanks gives an empty key.
  std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  std::size_t last = name.find_last_not_of(" \t");
  std::string key = name.substr(first, last - first + 1);
  for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return key;
}

// Gives null when no card has the slot. The pointer leads into `cards`, so it is good only as long
// as that vector is left unchanged.
const TCardSlot* CardWithSlot(const std::vector<TCardSlot>& cards, std::int16_t slot) {
  for (const TCardSlot& card : cards)
    if (static_cast<std::int32_t>(card.slot) == slot) return &card;
  return nullptr;
}

// The same for the first showing, every later user and every return to
// the page: a file starts chosen only when its group says so and, under a
// group node, the file too; the node of a single-file group stands for the
// group and follows it alone.
bool StartsChosen(const TFileGroup& group, const TPalmInstallerFile& file, bool singleFileGroup) {
  // With the group on and the file off, a single-file node starts chosen while a child node does
  // not.
  return group.installByDefault && (singleFileGroup || file.installByDefault);
}

// Compares addresses, so `node` must be a reference into this very tree, not a copy. For a node
// with `info`, being at the top level means that it stands for a single-file group.
bool IsSingleFileNode(const TFeatureTree& tree, const TFeatureNode& node) {
  for (const TFeatureNode& top : tree.nodes)
    if (&top == &node) return true;
  return false;
}

}  // namespace

// The values of TChoice are the image numbers themselves, so the enum's order must match the image
// list.
int FileImage(TChoice choice) { return static_cast<int>(choice); }

int GroupImage(TChoice choice) {
  // Card becomes 2 + 8 = 10. DoNotInstall has no group variant and stays 3.
  return choice == TChoice::DoNotInstall ? 3 : static_cast<int>(choice) + kGroupImageOffset;
}

TChoice ChoiceOfImage(int image) {
  // 9 reads as 1, Handheld. Numbers that stand for no choice, such as 7 or 11, read as
  // DoNotInstall.
  if (image >= kGroupImageOffset) image -= kGroupImageOffset;
  if (image < 0 || image > 3) return TChoice::DoNotInstall;
  return static_cast<TChoice>(image);
}

// Throws when the path leads outside the tree. The reference lasts until the tree is rebuilt.
TFeatureNode& NodeAt(TFeatureTree& tree, const TNodePath& path) {
  TFeatureNode& top = tree.nodes.at(path.top);
  return path.child ? top.children.at(*path.child) : top;
}

const TFeatureNode& NodeAt(const TFeatureTree& tree, const TNodePath& path) {
  const TFeatureNode& top = tree.nodes.at(path.top);
  return path.child ? top.children.at(*path.child) : top;
}

// A group with one file becomes a single node that carries the file's `info`; a larger group
// becomes a node without `info` and one child for each file.
TFeatureTree BuildFeatureTree(const TPalmInstaller& in,
                              const std::function<std::uint64_t(const TPalmInstallerFile&)>& fileSize,
                              const std::function<std::string(std::uint64_t)>& sizeText) {
  TFeatureTree tree;
  tree.rootLabel = in.productName;
  for (std::size_t g = 0; g < in.fileGroups.size(); ++g) {
    const TFileGroup& group = in.fileGroups[g];
    std::vector<std::size_t> files = GroupFiles(in, group);
    if (files.empty()) continue;  // nothing to choose
    TFeatureNode node;
    // Skipped groups make node positions differ from group positions, so the node remembers its
    // group. If group 0 is empty, node 0 has groupIndex 1.
    node.groupIndex = g;
    if (files.size() == 1) {
      const TPalmInstallerFile& file = in.installationFiles[files[0]];
      node.label = group.description + " (" + sizeText(fileSize(file)) + ")";
      node.info = TNodeInfo{static_cast<std::int32_t>(files[0]), BuiltCardSlot(file)};
      if (!StartsChosen(group, file, true))
        node.image = FileImage(TChoice::DoNotInstall);
      else if (!GoesToHandheld(file))
        node.image = FileImage(TChoice::Pc);
      else
        node.image = FileImage(file.forceCardInstallation ? TChoice::Card : TChoice::Handheld);
      tree.nodes.push_back(std::move(node));
      continue;
    }
    // The size in the label counts all files of the group, including those that start as not
    // chosen.
    std::uint64_t total = 0;
    bool allHandheld = true;
    for (std::size_t index : files) {
      const TPalmInstallerFile& file = in.installationFiles[index];
      total += fileSize(file);
      allHandheld = allHandheld && GoesToHandheld(file);
      TFeatureNode child;
      child.label = file.fileDescription;
      child.groupIndex = g;
      child.info = TNodeInfo{static_cast<std::int32_t>(index), BuiltCardSlot(file)};
      if (!StartsChosen(group, file, false))
        child.image = FileImage(TChoice::DoNotInstall);
      else if (!GoesToHandheld(file))
        child.image = GroupImage(TChoice::Pc);  // counts as PC until a user is applied
      else
        child.image = FileImage(file.forceCardInstallation ? TChoice::Card : TChoice::Handheld);
      node.children.push_back(std::move(child));
    }
    node.label = group.description + " (" + sizeText(total) + ")";
    // The group's own default and its files' destinations decide this image. One file bound for
    // the PC is enough to show Pc, and the children's own defaults play no part until
    // ApplyCurrentUser.
    if (!group.installByDefault)
      node.image = GroupImage(TChoice::DoNotInstall);
    else
      node.image = GroupImage(allHandheld ? TChoice::Handheld : TChoice::Pc);
    tree.nodes.push_back(std::move(node));
  }
  return tree;
}

// Drops whatever was chosen by hand and works out each file node afresh, then derives the group
// images. The second pass reads the children's images, so it has to follow the first.
void ApplyCurrentUser(TFeatureTree& tree, const TPalmInstaller& in, bool userHasCard) {
  ForEachFileNode(tree, [&](TFeatureNode& node) {
    const TPalmInstallerFile& file = FileOf(in, node);
    TChoice choice = TChoice::Handheld;
    if (!StartsChosen(in.fileGroups.at(node.groupIndex), file, IsSingleFileNode(tree, node)))
      choice = TChoice::DoNotInstall;
    else if (!GoesToHandheld(file))
      choice = TChoice::Pc;
    else if (file.forceCardInstallation)
      choice = userHasCard ? TChoice::Card : TChoice::DoNotInstall;
    node.image = FileImage(choice);
    node.info->cardSlot = BuiltCardSlot(file);
  });
  for (TFeatureNode& group : tree.nodes) {
    if (group.children.empty()) continue;
    // Folds the children into one image, starting from the first child. Card and Handheld together
    // give Handheld, and Pc with DoNotInstall gives Pc in either order. When one of the two is a
    // handheld or card choice and the other is not, the image found so far stays.
    TChoice shown = group.children.front().Choice();
    for (const TFeatureNode& child : group.children) {
      TChoice other = child.Choice();
      auto handheldOrCard = [](TChoice c) { return c == TChoice::Handheld || c == TChoice::Card; };
      if (other != shown && !handheldOrCard(other) && !handheldOrCard(shown))
        shown = TChoice::Pc;
      else if (shown == TChoice::Card && other == TChoice::Handheld)
        shown = TChoice::Handheld;
    }
    group.image = FileImage(shown);
  }
}

// A PC file can use "Install" and a handheld file "Install To Palm", unless it is forced onto a
// card, when neither is enabled. The card items follow `cardInstallable` alone.
TFileMenuState FileMenuState(const TPalmInstallerFile& file) {
  TFileMenuState s;
  s.install = !GoesToHandheld(file);
  s.installToPalm = GoesToHandheld(file) && !file.forceCardInstallation;
  s.cards = file.cardInstallable;
  return s;
}

// A single PC file among the children switches the group from "to Palm" to "install all" and turns
// off the card items; a single file that cannot go to a card turns off only those.
TGroupMenuState GroupMenuState(const TFeatureNode& group, const TPalmInstaller& in) {
  bool allHandheld = true, allCardInstallable = true;
  for (const TFeatureNode& child : group.children) {
    const TPalmInstallerFile& file = FileOf(in, child);
    allHandheld = allHandheld && GoesToHandheld(file);
    allCardInstallable = allCardInstallable && file.cardInstallable;
  }
  TGroupMenuState s;
  s.installAllToPalm = allHandheld;
  s.installAll = !allHandheld;
  s.cards = allHandheld && allCardInstallable;
  return s;
}

void ChooseForFile(TFeatureNode& node, TChoice choice, int cardPosition) {
  node.image = FileImage(choice);
  // Any choice but Card clears the position, so an earlier card cannot linger in the node.
  if (node.info) node.info->cardSlot = choice == TChoice::Card ? cardPosition : -1;
}

void ChooseForGroup(TFeatureNode& group, const TPalmInstaller& in, TChoice choice, int cardPosition) {
  group.image = GroupImage(choice);
  for (TFeatureNode& child : group.children) {
    TChoice childChoice = choice;
    // Pc and Handheld both mean "install each file where it belongs", so a mixed group ends with
    // both choices among its children. Card and DoNotInstall pass to each child unchanged, and
    // GroupMenuState offers cards only when every child can take one.
    if (choice == TChoice::Pc || choice == TChoice::Handheld)
      childChoice = GoesToHandheld(FileOf(in, child)) ? TChoice::Handheld : TChoice::Pc;
    ChooseForFile(child, childChoice, cardPosition);
  }
}

bool StoreFeatureChoices(const TFeatureTree& tree, const std::vector<TCardSlot>& cards, TInstallerUser& user) {
  bool anyCard = false;
  ForEachFileNode(tree, [&](const TFeatureNode& node) {
    auto index = static_cast<std::size_t>(node.info->fileIndex);
    if (index >= user.fileChoices.size()) {
      // Both vectors grow together up to the highest file index met, with -1 in the new entries.
      // Files without a node, such as ungrouped ones, keep the value they have.
      user.fileChoices.resize(index + 1, -1);
      user.fileSlots.resize(index + 1, -1);
    }
    if (node.Choice() == TChoice::DoNotInstall) {
      user.fileChoices[index] = -1;
      user.fileSlots[index] = -1;
      return;
    }
    std::int32_t position = node.info->cardSlot;
    user.fileChoices[index] = 1;
    // With cards in slots 1 and 3, position 1 is stored as slot 3, while position 2 lies beyond
    // the list and is stored as -1.
    user.fileSlots[index] = position >= 0 && static_cast<std::size_t>(position) < cards.size()
                                ? static_cast<std::int16_t>(cards[static_cast<std::size_t>(position)].slot)
                                : std::int16_t{-1};
    if (position != -1) anyCard = true;
  });
  return anyCard;
}

std::vector<std::string> ChosenCardNames(const TInstallerUser& user, const std::vector<TCardSlot>& cards) {
  std::vector<std::string> names;
  // Looks only at files that have both a choice and a slot. Slots that match no card are skipped,
  // and each name is listed once, in the order of the files.
  for (std::size_t i = 0; i < user.fileSlots.size() && i < user.fileChoices.size(); ++i) {
    if (user.fileChoices[i] < 1 || user.fileSlots[i] < 0) continue;
    const TCardSlot* card = CardWithSlot(cards, user.fileSlots[i]);
    if (card && std::find(names.begin(), names.end(), card->name) == names.end()) names.push_back(card->name);
  }
  return names;
}

std::optional<TCardQuestion> CardQuestion(bool everyUserHasCards, bool cardsAvailableForAll) {
  // The case where both fail is tested first, so each later test may take it that the other
  // condition holds.
  if (!everyUserHasCards && !cardsAvailableForAll)
    return TCardQuestion{
        "Not all users selected for installation have installable expansion cards\nand not all selected "
        "expansion cards are available for all users with\nexpansion cards.\n\nDo you want Quillon Corvane "
        "Wizard to install directly to the Palm\ndevice, or the first installable expansion card, for those "
        "users?",
        "Quillon Corvane Wizard"};
  if (!everyUserHasCards)
    return TCardQuestion{
        "Not all users selected for installation have installable expansion cards.\n\nDo you want Quillon "
        "Corvane Wizard to install directly to the Palm\ndevice for those users?",
        "Quillon Corvane Wizard "};
  if (!cardsAvailableForAll)
    return TCardQuestion{
        "Not all users selected for installation have a matching expansion card.\n\nDo you want Quillon "
        "Corvane Wizard to install directly to the first\ninstallable expansion card for those users?",
        "Quillon Corvane Wizard"};
  return std::nullopt;
}

void ShareFeatureChoices(const TInstallerUser& current, const std::vector<TCardSlot>& currentCards,
                         const std::vector<TFollowingUser>& following) {
  for (const TFollowingUser& next : following) {
    next.user->fileChoices = current.fileChoices;
    next.user->fileSlots = current.fileSlots;
    // The copy above gives both users vectors of equal length, so index i is valid in each. Only
    // the entries that name a card are then rewritten.
    for (std::size_t i = 0; i < current.fileSlots.size(); ++i) {
      if (current.fileSlots[i] < 0) continue;
      std::int16_t slot = -1;
      if (!next.cards.empty()) {
        // If the chosen card is "Backup " in slot 2 and the next user has "backup" in slot 1, the
        // entry becomes 1. Without a match it takes the slot of that user's first card, and
        // without cards it stays -1.
        const TCardSlot* chosen = CardWithSlot(currentCards, current.fileSlots[i]);
        auto same = chosen ? std::find_if(next.cards.begin(), next.cards.end(),
                                          [&](const TCardSlot& c) { return CardKey(c.name) == CardKey(chosen->name); })
                           : next.cards.end();
        slot = static_cast<std::int16_t>(same != next.cards.end() ? same->slot : next.cards.front().slot);
      }
      next.user->fileSlots[i] = slot;
    }
  }
}

}  // namespace installer
