#pragma once
// The wizard's feature tree without its window: which nodes stand for which
// installation files, the choice each node shows as its image, the menus'
// enabled items, what a menu choice does, and how the page's choices become
// a chosen user's `fileChoices` and `fileSlots` (and are shared with the
// users after it). The window draws this model and asks the Palm Desktop
// the card questions; everything here is pure.
//
// Images: a file node shows 0 PC, 1 handheld, 2 card, 3 do not install; a
// group node shows 8, 9, 10 for the first three and 3 for do not install
// (once a user has been applied it shows the file images). Menu icons are
// 4 to 7, the image plus 4.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/card_queries.h"

class TPalmInstaller;
class TPalmInstallerFile;
class TInstallerUser;

namespace installer {

enum class TChoice { Pc = 0, Handheld = 1, Card = 2, DoNotInstall = 3 };

constexpr int kGroupImageOffset = 8;  // group variants of Pc, Handheld, Card
constexpr int kMenuIconOffset = 4;

int FileImage(TChoice choice);
int GroupImage(TChoice choice);
// The choice an image stands for (8 to 10 read as their file choice).
TChoice ChoiceOfImage(int image);

// Carried by each node that stands for a file.
struct TNodeInfo {
  std::int32_t fileIndex = -1;  // in installationFiles
  std::int32_t cardSlot = -1;   // position among the current user's cards, -1 none
};

struct TFeatureNode {
  std::string label;
  int image = 3;
  std::size_t groupIndex = 0;     // in fileGroups
  std::optional<TNodeInfo> info;  // set for a node that stands for a file
  std::vector<TFeatureNode> children;

  TChoice Choice() const { return ChoiceOfImage(image); }
};

struct TFeatureTree {
  std::string rootLabel;  // the product name
  std::vector<TFeatureNode> nodes;
};

// Where a node sits: a top-level node, or a child of one.
struct TNodePath {
  std::size_t top = 0;
  std::optional<std::size_t> child;
};

TFeatureNode& NodeAt(TFeatureTree& tree, const TNodePath& path);
const TFeatureNode& NodeAt(const TFeatureTree& tree, const TNodePath& path);

// The tree as first built, labels with the files' size texts. `fileSize`
// gives a file's size in bytes; `sizeText` writes a size.
TFeatureTree BuildFeatureTree(const TPalmInstaller& in,
                              const std::function<std::uint64_t(const TPalmInstallerFile&)>& fileSize,
                              const std::function<std::string(std::uint64_t)>& sizeText);

// Resets every node for the user now shown; `userHasCard`: the user's
// handheld has at least one usable card.
void ApplyCurrentUser(TFeatureTree& tree, const TPalmInstaller& in, bool userHasCard);

struct TFileMenuState {
  bool install = false;
  bool installToPalm = false;
  bool cards = false;
  bool doNotInstall = true;
};
struct TGroupMenuState {
  bool installAll = false;
  bool installAllToPalm = false;
  bool cards = false;
  bool doNotInstall = true;
};
TFileMenuState FileMenuState(const TPalmInstallerFile& file);
// For the files of the group node's children.
TGroupMenuState GroupMenuState(const TFeatureNode& group, const TPalmInstaller& in);

// A menu item chosen for a node: `cardPosition` is the card's position among
// the card items (0 the first) for TChoice::Card, ignored otherwise.
void ChooseForFile(TFeatureNode& node, TChoice choice, int cardPosition);
void ChooseForGroup(TFeatureNode& group, const TPalmInstaller& in, TChoice choice, int cardPosition);

// Puts the page's choices into the user's entries: chosen files 1 and the
// node's card turned into that card's slot number (`cards`: the user's cards
// in the wizard's order; a position beyond them means handheld memory),
// files not to install -1. True when some installed file goes to a card.
bool StoreFeatureChoices(const TFeatureTree& tree, const std::vector<TCardSlot>& cards, TInstallerUser& user);

// The card names the user's card choices name, as stored by
// StoreFeatureChoices.
std::vector<std::string> ChosenCardNames(const TInstallerUser& user, const std::vector<TCardSlot>& cards);

struct TCardQuestion {
  std::string text;
  std::string caption;
};
// Asked before sharing card choices with the following users: A every chosen
// user has a card, B every chosen user with cards has each chosen card's
// name. None when both hold.
std::optional<TCardQuestion> CardQuestion(bool everyUserHasCards, bool cardsAvailableForAll);

// A following user and the cards of that user's handheld.
struct TFollowingUser {
  TInstallerUser* user;
  std::vector<TCardSlot> cards;
};
// Gives every following user the current user's choices. A file on a card
// goes, for each following user, to that user's card of the same name, else
// to that user's first card, else (no cards) to handheld memory.
void ShareFeatureChoices(const TInstallerUser& current, const std::vector<TCardSlot>& currentCards,
                         const std::vector<TFollowingUser>& following);

}  // namespace installer
