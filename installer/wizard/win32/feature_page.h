#pragma once
// The feature page: the tree of feature groups and files with each node's
// choice as its image, the file and group menus that change the choices
// (with one item per card of the current user's handheld), and the list of
// chosen users whose choices the page collects one after another.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/card_queries.h"
#include "installer/wizard/feature_tree.h"
#include "installer/wizard/win32/bold_font.h"
#include "win32_kit/dialog.h"

class TPalmInstaller;
class TInstallerUi;

namespace installer {

class FeaturePage : public win32_kit::Dialog {
public:
  // `images`: the tree's images 0 to 10, owned by the caller.
  FeaturePage(TPalmInstaller& in, TInstallerUi& ui, HIMAGELIST images);

  // A showing of the page.
  void Prepare();
  // The page's check on "Next >": true when the page is done; false when
  // it stays, for the next user or after a No.
  bool Check();
  bool PastFirstUser() const;
  void PreviousUser();
  // Whether the check on "Next >" can pass and leave the page: false while
  // the choices are not shared and a further user follows.
  bool LeavesOnNext() const;
  // Called whenever LeavesOnNext may have changed (another user shown, the
  // sharing box ticked or cleared).
  void OnLeavingChange(std::function<void()> changed) { leavingChanged_ = std::move(changed); }

  const TFeatureTree& Tree() const { return tree_; }
  // The tree item of a node, for tests and pictures that click it.
  HTREEITEM ItemOf(const TNodePath& path) const;

protected:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  LRESULT OnNotify(const NMHDR& header, bool& handled) override;

private:
  int CurrentUser() const;  // position in installerUsers, -1 for none
  void SelectUser(int position);
  std::vector<TCardSlot> CardsOf(const TInstallerUser& user) const;
  void ApplyCurrentUser();
  void BuildTree();
  void ShowImages();
  void RemoveCardItems();
  void InsertCardItems();
  void Clicked(bool rightButton);
  // Enables the items of the selected node's menu; that menu, or nullptr
  // for the root or no node.
  HMENU PrepareMenuOfSelected();
  void KeyboardMenu();
  void OpenMenuBesideImage(HMENU menu, const RECT& nodeText);
  void Choose(int id);
  std::optional<TNodePath> SelectedPath() const;
  static LRESULT CALLBACK TreeMouse(HWND tree, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);

  TPalmInstaller& in_;
  TInstallerUi& ui_;
  HIMAGELIST images_;
  TFeatureTree tree_;
  bool built_ = false;
  HTREEITEM root_ = nullptr;
  std::vector<HTREEITEM> topItems_;
  std::vector<std::vector<HTREEITEM>> childItems_;
  win32_kit::MenuHandle fileMenu_;
  win32_kit::MenuHandle groupMenu_;
  HMENU rightClickMenu_ = nullptr;  // the menu the last click on an image opened
  std::vector<win32_kit::BitmapHandle> menuIcons_;
  win32_kit::FontHandle bold_;
  std::vector<TCardSlot> cards_;  // the current user's, in the menus' order of positions
  POINT lastPress_{};             // where the mouse last pressed the tree, tree pixels
  std::function<void()> leavingChanged_;
};

}  // namespace installer
