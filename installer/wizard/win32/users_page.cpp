/*
 * Shows user names as a one-column check list and hands the ticks back in row order, so the caller
 * matches them to its users by position.
 */
#include "installer/wizard/win32/users_page.h"

#include <commctrl.h>

#include "installer/wizard/win32/users_page_res.h"
#include "installer/wizard/win32/wizard_text.h"

namespace installer {

UsersPage::UsersPage() : Dialog(IDD_USERS_PAGE) {}

void UsersPage::OnInit() {
  bold_ = BoldFontOf(Handle());
  SendMessageW(Item(IDC_USERS_LABEL), WM_SETFONT, reinterpret_cast<WPARAM>(bold_.Get()), FALSE);
  HWND list = Item(IDC_USERS_LIST);
  ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  RECT area;
  GetClientRect(list, &area);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  // The width of a vertical scroll bar is left free, so that a long list does not need a
  // horizontal one as well.
  column.cx = area.right - area.left - GetSystemMetrics(SM_CXVSCROLL);
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

bool UsersPage::Empty() const { return ListView_GetItemCount(Item(IDC_USERS_LIST)) == 0; }

void UsersPage::Add(const std::string& name, bool ticked) {
  HWND list = Item(IDC_USERS_LIST);
  std::wstring text = Wide(name);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list);
  item.pszText = text.data();
  int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // The tick goes to the index the list returned, not to the one asked for: a list that sorts its
  // rows may place the new one elsewhere.
  ListView_SetCheckState(list, index, ticked);
  // The panel may have been fitted to the window since the column was made.
  ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE_USEHEADER);
}

std::vector<bool> UsersPage::Ticks() const {
  HWND list = Item(IDC_USERS_LIST);
  std::vector<bool> ticks;
  for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i) ticks.push_back(ListView_GetCheckState(list, i) != 0);
  return ticks;
}

}  // namespace installer
