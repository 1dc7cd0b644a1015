/*
 * Runs the wizard page on which each chosen user's files are sent to the PC, the handheld or a
 * card, or left out. Clicks and keys select a tree node and open one of two popup menus; the
 * menu's command comes back through OnCommand to Choose, which changes the model in `tree_`, and
 * ShowImages copies the images to the control. OnInit must run before Prepare, which fills the
 * user list and builds the tree once. Check stores the choices and either moves to the next user
 * or shares them with all later ones.
 */
#include "installer/wizard/win32/feature_page.h"

#include "installer/byte_size_text.h"
#include "installer/choice_queries.h"
#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/user_choice.h"
#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/wizard_text.h"
#include "platform/exception.h"
#include "platform/file.h"

namespace installer {

namespace {

// Counted from zero: "Install" is 0, the separator 1 and "Install To Palm" 2, so a card goes in at
// 3. Changing the items made in OnInit means changing this as well.
constexpr int kFileCardPosition = 3;  // after "Install", the separator and "Install To Palm"
constexpr int kGroupCardPosition = 3;
constexpr int kImageWidth = 32;  // the part left of a node's text that counts as its image

// Packs a path into the one number a tree item can carry, leaving 0 for the root. Top 0 with child
// 2 gives 4096 + 3 = 4099, and a top-level node has remainder 0. Child indexes up to 4094 fit.
LPARAM NodeKey(std::size_t top, std::optional<std::size_t> child) {
  return static_cast<LPARAM>((top + 1) * 4096 + (child ? *child + 1 : 0));
}

std::optional<TNodePath> PathOfKey(LPARAM key) {
  if (key <= 0) return std::nullopt;  // the root
  // Undoes NodeKey: 4099 / 4096 - 1 gives top 0, and 4099 % 4096 - 1 gives child 2.
  TNodePath path{static_cast<std::size_t>(key / 4096 - 1), std::nullopt};
  if (key % 4096) path.child = static_cast<std::size_t>(key % 4096 - 1);
  return path;
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const std::string& label, int image, LPARAM key) {
  std::wstring text = Wide(label);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = text.data();
  insert.item.iImage = image;
  // The tree view keeps a separate image for the selected state, so both are set, or the image
  // would change on selection.
  insert.item.iSelectedImage = image;
  insert.item.lParam = key;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void AppendItem(HMENU menu, int id, const wchar_t* text, HBITMAP icon) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP;
  item.wID = static_cast<UINT>(id);
  item.dwTypeData = const_cast<wchar_t*>(text);
  // A menu does not own its item bitmaps, so the icons must live as long as the menus do.
  item.hbmpItem = icon;
  // Inserting at the position equal to the item count adds the item at the end.
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
}

// An id that is not in the menu is simply not found, and nothing changes.
void EnableCommand(HMENU menu, int id, bool enable) {
  EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

FeaturePage::FeaturePage(TPalmInstaller& in, TInstallerUi& ui, HIMAGELIST images)
    : Dialog(IDD_FEATURE_PAGE), in_(in), ui_(ui), images_(images) {}

void FeaturePage::OnInit() {
  // Controls only borrow the font they are given, so the page keeps the handle for as long as it
  // uses them.
  bold_ = BoldFontOf(Handle());
  for (int id : {IDC_FEATURE_USER_LABEL, IDC_FEATURE_LABEL})
    SendMessageW(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(bold_.Get()), FALSE);

  HWND tree = Item(IDC_FEATURE_TREE);
  TreeView_SetImageList(tree, images_, TVSIL_NORMAL);
  // The page's address travels with the subclass and comes back as `self` in TreeMouse, so the
  // page must not be moved or destroyed while the tree still receives messages.
  SetWindowSubclass(tree, TreeMouse, 1, reinterpret_cast<DWORD_PTR>(this));

  // Menu icons 4 to 7, drawn on the menu's own colour.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  for (int icon = kMenuIconOffset; icon < kMenuIconOffset + 4; ++icon) {
    // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with it would lose its colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 16, 16};
    FillRect(memory, &all, GetSysColorBrush(COLOR_MENU));
    ImageList_Draw(images_, icon, memory, 0, 0, ILD_TRANSPARENT);
    // The bitmap has to leave the context before a menu can draw it and before the context is
    // deleted.
    SelectObject(memory, old);
    // Stored in the order of TChoice: 0 is Pc, 1 Handheld, 2 Card and 3 DoNotInstall.
    menuIcons_.emplace_back(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  // Both menus are made once, without cards. Each gets the same layout, so that the card items fit
  // in between "To Palm" and the second separator.
  fileMenu_.Reset(CreatePopupMenu());
  AppendItem(fileMenu_.Get(), IDM_FILE_INSTALL, L"Install", menuIcons_[0].Get());
  AppendMenuW(fileMenu_.Get(), MF_SEPARATOR, 0, nullptr);
  AppendItem(fileMenu_.Get(), IDM_FILE_TO_PALM, L"Install To Palm", menuIcons_[1].Get());
  AppendMenuW(fileMenu_.Get(), MF_SEPARATOR, 0, nullptr);
  AppendItem(fileMenu_.Get(), IDM_FILE_DO_NOT_INSTALL, L"Do Not Install", menuIcons_[3].Get());
  groupMenu_.Reset(CreatePopupMenu());
  AppendItem(groupMenu_.Get(), IDM_GROUP_INSTALL_ALL, L"Install all files", menuIcons_[0].Get());
  AppendMenuW(groupMenu_.Get(), MF_SEPARATOR, 0, nullptr);
  AppendItem(groupMenu_.Get(), IDM_GROUP_TO_PALM, L"Install all files To Palm", menuIcons_[1].Get());
  AppendMenuW(groupMenu_.Get(), MF_SEPARATOR, 0, nullptr);
  AppendItem(groupMenu_.Get(), IDM_GROUP_DO_NOT_INSTALL, L"Do Not Install", menuIcons_[3].Get());
}

// Gives -1 only when there are no users at all. A missing or out-of-range selection counts as the
// first user, so any other result is a valid index into installerUsers.
int FeaturePage::CurrentUser() const {
  if (in_.installerUsers.empty()) return -1;
  LRESULT selected = SendMessageW(Item(IDC_FEATURE_USERS), CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR || selected >= static_cast<LRESULT>(in_.installerUsers.size())) return 0;
  return static_cast<int>(selected);
}

void FeaturePage::SelectUser(int position) {
  // Setting the selection from code sends no CBN_SELCHANGE, so the new user has to be applied by
  // hand below.
  SendMessageW(Item(IDC_FEATURE_USERS), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  ApplyCurrentUser();
  if (leavingChanged_) leavingChanged_();
}

std::vector<TCardSlot> FeaturePage::CardsOf(const TInstallerUser& user) const {
  // The computer's own entry (no HotSync user) has no handheld.
  if (user.userIndex < 0) return {};
  return ListCards(in_, user.userIndex);
}

// Runs each time the page is about to be used: it refills the user list, starts again at the first
// user and ticks the share box anew when there are several.
void FeaturePage::Prepare() {
  // Comes first because everything below reads the list of users.
  ChooseComputerWhenNoUserIsNeeded(in_);

  bool several = in_.installerUsers.size() >= 2;
  for (int id : {IDC_FEATURE_USER_LABEL, IDC_FEATURE_USERS, IDC_FEATURE_SHARE}) ShowItem(id, several);
  CheckDlgButton(Handle(), IDC_FEATURE_SHARE, several ? BST_CHECKED : BST_UNCHECKED);
  HWND users = Item(IDC_FEATURE_USERS);
  SendMessageW(users, CB_RESETCONTENT, 0, 0);
  for (const TInstallerUser& user : in_.installerUsers)
    SendMessageW(users, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(user.userName).c_str()));
  SendMessageW(users, CB_SETCURSEL, 0, 0);
  // Shown, never chosen by hand: the page itself walks the users in order,
  // and a user picked out of turn would leave those above without choices.
  EnableWindow(users, FALSE);
  // On the first showing the tree is still empty, so this call only sets `cards_` and the menus'
  // card items, and BuildTree then adds the nodes. Later showings keep the tree items and only
  // reset their choices.
  ApplyCurrentUser();
  if (!built_) BuildTree();
}

void FeaturePage::RemoveCardItems() {
  // Tries every possible card id instead of counting `cards_`, so it clears the menus whatever the
  // earlier user had. Ids that are absent are passed over.
  for (int position = 0; position < IDM_CARD_LIMIT; ++position) {
    DeleteMenu(fileMenu_.Get(), static_cast<UINT>(IDM_FILE_CARD + position), MF_BYCOMMAND);
    DeleteMenu(groupMenu_.Get(), static_cast<UINT>(IDM_GROUP_CARD + position), MF_BYCOMMAND);
  }
}

// Each card goes just after the handheld item, so the menus list the cards
// from the last to the first.
void FeaturePage::InsertCardItems() {
  for (std::size_t position = 0; position < cards_.size() && position < IDM_CARD_LIMIT; ++position) {
    std::wstring name = LiteralMenuText(Wide(cards_[position].name));
    std::wstring group = L"Install all to " + name;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP;
    item.hbmpItem = menuIcons_[2].Get();
    // The offset in the id is the card's index in `cards_`, not its place in the menu. Choose
    // subtracts the base again to find the card, so the reversed order on screen does no harm.
    item.wID = static_cast<UINT>(IDM_FILE_CARD + position);
    item.dwTypeData = name.data();
    InsertMenuItemW(fileMenu_.Get(), kFileCardPosition, TRUE, &item);
    item.wID = static_cast<UINT>(IDM_GROUP_CARD + position);
    item.dwTypeData = group.data();
    InsertMenuItemW(groupMenu_.Get(), kGroupCardPosition, TRUE, &item);
  }
}

// The old card items go before `cards_` changes and the new ones come after, so the menus always
// match the list that Choose and Check index into.
void FeaturePage::ApplyCurrentUser() {
  RemoveCardItems();
  int current = CurrentUser();
  cards_ = current >= 0 ? CardsOf(in_.installerUsers[static_cast<std::size_t>(current)]) : std::vector<TCardSlot>{};
  InsertCardItems();
  // The qualification is needed because the member function of the same name hides the one that
  // works on the model.
  installer::ApplyCurrentUser(tree_, in_, !cards_.empty());
  ShowImages();
}

// Fills the control from the model and keeps the item handles in vectors with the same indexes as
// `tree_.nodes`, which ShowImages and ItemOf depend on.
void FeaturePage::BuildTree() {
  tree_ = BuildFeatureTree(
      in_, [](const TPalmInstallerFile& file) { return platform::FileSizeOf(file.sourcePath); },
      [](std::uint64_t bytes) { return FormatByteSize(bytes); });
  HWND tree = Item(IDC_FEATURE_TREE);
  // Key 0 marks the root, so PathOfKey gives no path for it and it never opens a menu.
  root_ = InsertItem(tree, TVI_ROOT, tree_.rootLabel, GroupImage(TChoice::Pc), 0);
  topItems_.clear();
  childItems_.clear();
  for (std::size_t top = 0; top < tree_.nodes.size(); ++top) {
    const TFeatureNode& node = tree_.nodes[top];
    topItems_.push_back(InsertItem(tree, root_, node.label, node.image, NodeKey(top, std::nullopt)));
    // A single-file node gets an empty vector too, which keeps `childItems_` in step with
    // `topItems_`.
    std::vector<HTREEITEM>& children = childItems_.emplace_back();
    for (std::size_t child = 0; child < node.children.size(); ++child)
      children.push_back(InsertItem(tree, topItems_.back(), node.children[child].label, node.children[child].image,
                                    NodeKey(top, child)));
  }
  // An item without children cannot be expanded, so this waits until they are inserted.
  TreeView_Expand(tree, root_, TVE_EXPAND);
  built_ = true;
}

void FeaturePage::ShowImages() {
  // Until BuildTree has run there are no item handles to update.
  if (!built_) return;
  HWND tree = Item(IDC_FEATURE_TREE);
  auto show = [&](HTREEITEM handle, int image) {
    TVITEMW item{};
    // Only the two image fields are named in the mask, so the item's text and key stay as they
    // are.
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = handle;
    item.iImage = image;
    item.iSelectedImage = image;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  };
  for (std::size_t top = 0; top < tree_.nodes.size(); ++top) {
    show(topItems_[top], tree_.nodes[top].image);
    for (std::size_t child = 0; child < tree_.nodes[top].children.size(); ++child)
      show(childItems_[top][child], tree_.nodes[top].children[child].image);
  }
}

// Gives null for a path outside the tree instead of throwing as NodeAt does.
HTREEITEM FeaturePage::ItemOf(const TNodePath& path) const {
  if (path.top >= topItems_.size()) return nullptr;
  if (!path.child) return topItems_[path.top];
  return *path.child < childItems_[path.top].size() ? childItems_[path.top][*path.child] : nullptr;
}

// Empty when nothing is selected, when the query fails and when the root is selected, so callers
// need just one test.
std::optional<TNodePath> FeaturePage::SelectedPath() const {
  HWND tree = Item(IDC_FEATURE_TREE);
  TVITEMW item{};
  item.mask = TVIF_PARAM;
  item.hItem = TreeView_GetSelection(tree);
  if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return std::nullopt;
  return PathOfKey(item.lParam);
}

// Sees the tree's messages before the control does. It turns the keyboard's menu keys into
// KeyboardMenu, and records and selects on a mouse press what Clicked will use when the click
// notification arrives.
LRESULT CALLBACK FeaturePage::TreeMouse(HWND tree, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
  // Enter belongs to the tree, so that it never presses "Next >" and starts
  // the run while the person is choosing.
  if (message == WM_GETDLGCODE && lParam) {
    // For this message a non-null lParam points to the key message that the dialog is asking
    // about.
    const MSG* pending = reinterpret_cast<const MSG*>(lParam);
    if (pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
      return DefSubclassProc(tree, message, wParam, lParam) | DLGC_WANTMESSAGE;
  }
  // Shift+F10 and the Menu key: the selected node's menu beside its image.
  // Taken as the keys come, since not every tree view turns them into the
  // keyboard's context-menu message (Wine's does not); that message too.
  const bool shiftF10 = message == WM_SYSKEYDOWN && wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000);
  // The Menu key acts when it is let go, and its press is swallowed further down. Returning 0 here
  // also keeps the default handling from sending a context-menu message for the same key.
  const bool menuKey = (message == WM_KEYUP || message == WM_SYSKEYUP) && wParam == VK_APPS;
  // A position of -1 marks a context menu asked for by keyboard; those that come from the mouse go
  // on to the tree.
  if (shiftF10 || menuKey || (message == WM_CONTEXTMENU && lParam == -1)) {
    reinterpret_cast<FeaturePage*>(self)->KeyboardMenu();
    return 0;
  }
  if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && wParam == VK_APPS) return 0;
  // F10 let go after Shift+F10 would start the window's menu mode.
  if (message == WM_SYSKEYUP && wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) return 0;
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    auto* page = reinterpret_cast<FeaturePage*>(self);
    // The halves are read as signed numbers, since a coordinate can be negative while the mouse is
    // captured.
    page->lastPress_ = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // The node under the mouse is the one the click works on.
    TVHITTESTINFO hit{};
    hit.pt = page->lastPress_;
    HTREEITEM item = TreeView_HitTest(tree, &hit);
    // Indent and the space to the right count as well, so a press anywhere in a row selects it.
    // Clicked then decides whether the press was on the image.
    if (item && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))) TreeView_SelectItem(tree, item);
  }
  return DefSubclassProc(tree, message, wParam, lParam);
}

// Works on the node and position that TreeMouse recorded at the press. The popup's command is sent
// to the dialog and arrives in OnCommand.
void FeaturePage::Clicked(bool rightButton) {
  HWND tree = Item(IDC_FEATURE_TREE);
  if (rightButton) {
    // The right button shows again the menu last opened beside an image, so it does nothing until
    // there has been one.
    if (!rightClickMenu_) return;
    POINT at = lastPress_;
    ClientToScreen(tree, &at);
    TrackPopupMenu(rightClickMenu_, TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, Handle(), nullptr);
    return;
  }
  HMENU menu = PrepareMenuOfSelected();
  if (!menu) return;
  RECT text{};
  // TRUE asks for the rectangle of the text alone, whose left edge is where the image ends.
  if (!TreeView_GetItemRect(tree, TreeView_GetSelection(tree), &text, TRUE)) return;
  // With the text starting at x = 60, presses from 28 to 59 count as being on the image.
  if (lastPress_.x < text.left - kImageWidth || lastPress_.x >= text.left || lastPress_.y < text.top ||
      lastPress_.y >= text.bottom)
    return;
  OpenMenuBesideImage(menu, text);
}

void FeaturePage::KeyboardMenu() {
  HWND tree = Item(IDC_FEATURE_TREE);
  HMENU menu = PrepareMenuOfSelected();
  RECT text{};
  // There is no mouse position to test here, so the menu opens for whichever node is selected.
  if (menu && TreeView_GetItemRect(tree, TreeView_GetSelection(tree), &text, TRUE)) OpenMenuBesideImage(menu, text);
}

// Below the node's image; the tree's right-click menu becomes the same.
void FeaturePage::OpenMenuBesideImage(HMENU menu, const RECT& nodeText) {
  rightClickMenu_ = menu;
  // Half an image width left of the text is the middle of the image.
  POINT at{nodeText.left - kImageWidth / 2, nodeText.bottom};
  ClientToScreen(Item(IDC_FEATURE_TREE), &at);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, Handle(), nullptr);
}

// Picks the menu by the kind of node and sets its items for the files behind it. It gives null
// when there is nothing to choose, and callers then open no menu.
HMENU FeaturePage::PrepareMenuOfSelected() {
  std::optional<TNodePath> path = SelectedPath();
  if (!path) return nullptr;  // the root does nothing
  const TFeatureNode& node = NodeAt(tree_, *path);
  HMENU menu = nullptr;
  // Having children is what makes a node a group here and in Choose, so the two must use the same
  // test.
  if (!node.children.empty()) {
    TGroupMenuState s = GroupMenuState(node, in_);
    EnableCommand(groupMenu_.Get(), IDM_GROUP_INSTALL_ALL, s.installAll);
    EnableCommand(groupMenu_.Get(), IDM_GROUP_TO_PALM, s.installAllToPalm);
    for (std::size_t i = 0; i < cards_.size(); ++i)
      EnableCommand(groupMenu_.Get(), IDM_GROUP_CARD + static_cast<int>(i), s.cards);
    EnableCommand(groupMenu_.Get(), IDM_GROUP_DO_NOT_INSTALL, s.doNotInstall);
    menu = groupMenu_.Get();
  } else if (node.info) {
    TFileMenuState s = FileMenuState(in_.installationFiles.at(static_cast<std::size_t>(node.info->fileIndex)));
    EnableCommand(fileMenu_.Get(), IDM_FILE_INSTALL, s.install);
    EnableCommand(fileMenu_.Get(), IDM_FILE_TO_PALM, s.installToPalm);
    for (std::size_t i = 0; i < cards_.size(); ++i)
      EnableCommand(fileMenu_.Get(), IDM_FILE_CARD + static_cast<int>(i), s.cards);
    EnableCommand(fileMenu_.Get(), IDM_FILE_DO_NOT_INSTALL, s.doNotInstall);
    menu = fileMenu_.Get();
  }
  return menu;
}

// Each command checks that the selected node is of its own kind. The right-click menu stays the
// same when the selection moves, so a file command can arrive while a group is selected, and it is
// then ignored.
void FeaturePage::Choose(int id) {
  std::optional<TNodePath> path = SelectedPath();
  if (!path) return;
  TFeatureNode& node = NodeAt(tree_, *path);
  bool group = !node.children.empty();
  if (id >= IDM_FILE_CARD && id < IDM_FILE_CARD + IDM_CARD_LIMIT) {
    // IDM_FILE_CARD + 1 gives position 1, the second entry of `cards_`.
    if (!group) ChooseForFile(node, TChoice::Card, id - IDM_FILE_CARD);
  } else if (id >= IDM_GROUP_CARD && id < IDM_GROUP_CARD + IDM_CARD_LIMIT) {
    if (group) ChooseForGroup(node, in_, TChoice::Card, id - IDM_GROUP_CARD);
  } else {
    switch (id) {
      case IDM_FILE_INSTALL:
        if (!group) ChooseForFile(node, TChoice::Pc, -1);
        break;
      case IDM_FILE_TO_PALM:
        if (!group) ChooseForFile(node, TChoice::Handheld, -1);
        break;
      case IDM_FILE_DO_NOT_INSTALL:
        if (!group) ChooseForFile(node, TChoice::DoNotInstall, -1);
        break;
      case IDM_GROUP_INSTALL_ALL:
        if (group) ChooseForGroup(node, in_, TChoice::Pc, -1);
        break;
      case IDM_GROUP_TO_PALM:
        if (group) ChooseForGroup(node, in_, TChoice::Handheld, -1);
        break;
      case IDM_GROUP_DO_NOT_INSTALL:
        if (group) ChooseForGroup(node, in_, TChoice::DoNotInstall, -1);
        break;
      default:
        // An unknown id changes nothing, so the images need no update.
        return;
    }
  }
  // Updates the whole tree, since a group command also changes the group's children.
  ShowImages();
}

bool FeaturePage::OnCommand(int id, int notification) {
  // Exceptions are shown as a message here so that they do not pass through the window procedure
  // into the system's code.
  try {
    if (id == IDC_FEATURE_USERS) {
      if (notification == CBN_SELCHANGE) ApplyCurrentUser();
      return true;
    }
    if (id == IDC_FEATURE_SHARE) {
      // LeavesOnNext depends on this box, so whoever set the callback is told of each click.
      if (notification == BN_CLICKED && leavingChanged_) leavingChanged_();
      return false;  // the box ticks itself
    }
    // The ranges rely on the order of the ids: the fixed commands lie together, and the group
    // cards come after the file cards. Choose ignores any unused id in between.
    if ((id >= IDM_FILE_INSTALL && id <= IDM_GROUP_DO_NOT_INSTALL) ||
        (id >= IDM_FILE_CARD && id < IDM_GROUP_CARD + IDM_CARD_LIMIT)) {
      Choose(id);
      return true;
    }
  } catch (const std::exception& e) {
    ui_.ShowMessage(e.what(), "Corvane", TBoxIcon::Error);
    return true;
  }
  return false;
}

LRESULT FeaturePage::OnNotify(const NMHDR& header, bool& handled) {
  if (header.idFrom != IDC_FEATURE_TREE || (header.code != NM_CLICK && header.code != NM_RCLICK)) return 0;
  Clicked(header.code == NM_RCLICK);
  handled = true;
  return header.code == NM_RCLICK ? 1 : 0;  // the right click's menu is ours
}

// True lets the wizard leave the page; false keeps it open, either for the next user or because
// the person declined to share card choices.
bool FeaturePage::Check() {
  int current = CurrentUser();
  if (current < 0) return true;  // no user to keep choices for
  auto count = static_cast<int>(in_.installerUsers.size());
  TInstallerUser& user = in_.installerUsers[static_cast<std::size_t>(current)];
  // Must come before SelectUser, which resets the tree to the defaults and would lose what was
  // chosen for this user.
  bool anyCard = StoreFeatureChoices(tree_, cards_, user);
  bool more = current + 1 < count;
  // Without sharing, each call moves one user on. With three users, the first two calls return
  // false and the third returns true.
  if (IsDlgButtonChecked(Handle(), IDC_FEATURE_SHARE) != BST_CHECKED) {
    if (!more) return true;
    SelectUser(current + 1);
    return false;
  }
  // The question matters only when a card was chosen and there are later users to receive the
  // choice.
  if (anyCard && more) {
    bool everyUserHasCards = AllUsersHaveCards(in_);
    bool cardsAvailable = in_.hasCardSlots;
    for (const std::string& name : ChosenCardNames(user, cards_))
      cardsAvailable = cardsAvailable && CardAvailableForAllUsers(in_, name);
    if (std::optional<TCardQuestion> question = CardQuestion(everyUserHasCards, cardsAvailable)) {
      if (ui_.ShowMessage(question->text, question->caption, TBoxIcon::Question, TBoxButtons::YesNo) !=
          TBoxAnswer::Yes) {
        // Any answer but Yes turns sharing off and stays on the same user, so that the next call
        // walks through the users one by one.
        CheckDlgButton(Handle(), IDC_FEATURE_SHARE, BST_UNCHECKED);
        if (leavingChanged_) leavingChanged_();
        return false;
      }
    }
  }
  std::vector<TFollowingUser> following;
  for (int next = current + 1; next < count; ++next) {
    TInstallerUser& other = in_.installerUsers[static_cast<std::size_t>(next)];
    // These pointers lead into installerUsers, so the list must not grow or shrink before
    // ShareFeatureChoices has used them. Users before the current one are left out and keep what
    // was stored for them.
    following.push_back(TFollowingUser{&other, CardsOf(other)});
  }
  ShareFeatureChoices(user, cards_, following);
  return true;
}

bool FeaturePage::PastFirstUser() const { return CurrentUser() > 0; }

// Foretells the result of Check from the same conditions, without storing anything. Only a
// declined card question can still keep the page open when this is true.
bool FeaturePage::LeavesOnNext() const {
  const int current = CurrentUser();
  return current < 0 || IsDlgButtonChecked(Handle(), IDC_FEATURE_SHARE) == BST_CHECKED ||
         current + 1 >= static_cast<int>(in_.installerUsers.size());
}

// Going back shows that user's defaults, not the choices stored earlier; the next Check writes
// over them.
void FeaturePage::PreviousUser() {
  int current = CurrentUser();
  if (current > 0) SelectUser(current - 1);
}

}  // namespace installer
