/*
 * Shows the agents in a sortable list and greys those with no recent exchange. Refresh rebuilds
 * rows_ from the record for the day picked, then SortBy orders it, refills the list and moves the
 * header arrow. Item i of the list is rows_[i], and the custom drawing in OnNotify relies on that,
 * so a change to the order of rows_ has to be followed by ShowRows.
 */
#include "server/win32/agents_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "server/win32/agents_dialog_res.h"

namespace kadrel {
namespace {

struct Column {
  const wchar_t* title;
  int width;  // pixels
  int format;
};
// Left to right as AgentRowFrom lays out its texts; the position here is also the column number
// that sorting uses.
constexpr Column kColumns[] = {
    {L"Агент", 85, LVCFMT_LEFT},    {L"Последний обмен", 125, LVCFMT_LEFT}, {L"Итог", 230, LVCFMT_LEFT},
    {L"Принято", 65, LVCFMT_RIGHT}, {L"Отправлено", 90, LVCFMT_RIGHT},     {L"Адрес", 100, LVCFMT_LEFT},
};

}  // namespace

TAgentsF::TAgentsF(std::string agentsRoot) : Dialog(IDD_AGENTS), agentsRoot_(std::move(agentsRoot)) {}

void TAgentsF::Run(HWND owner) {
  // The program registers the controls of its main window only.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES};
  // Has to come before ShowModal: a dialog cannot be created while the class of one of its
  // controls is unregistered.
  InitCommonControlsEx(&controls);
  ShowModal(owner);
}

void TAgentsF::OnInit() {
  HWND list = Item(IDC_AGENTS_LIST);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(kColumns[i].title);
    column.cx = kColumns[i].width;
    column.fmt = kColumns[i].format;
    // A header click reports this number back, and OnNotify passes it to SortBy as the column.
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  Refresh();
}

// Start of the picked day in local time, as UTC seconds. At UTC+3, picking 21.12.2006 gives the
// moment 20.12.2006 21:00 UTC. Without a valid date in the picker, today is used.
std::int64_t TAgentsF::SinceMoment() const {
  SYSTEMTIME day{};
  if (SendMessageW(Item(IDC_AGENTS_SINCE), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&day)) != GDT_VALID)
    GetLocalTime(&day);
  // The picker's answer may carry a time of day, which would leave out exchanges made earlier that
  // day.
  day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
  SYSTEMTIME utc;
  TzSpecificLocalTimeToSystemTime(nullptr, &day, &utc);
  return SecondsFrom(utc);
}

void TAgentsF::Refresh() {
  const std::int64_t since = SinceMoment();
  rows_.clear();
  for (const server::AgentExchange& exchange : server::AgentsAndLastExchanges(agentsRoot_))
    rows_.push_back(AgentRowFrom(exchange, since));
  SortBy(sortColumn_);
}

void TAgentsF::SortBy(int column) {
  sortColumn_ = column;
  std::stable_sort(rows_.begin(), rows_.end(), [this](const AgentRow& a, const AgentRow& b) {
    int c = CompareRows(sortColumn_, a, b);
    // Turned round before the tie-break below, so that descending order does not reverse the
    // agents within equal values.
    if (!ascending_) c = -c;
    // Equal rows stay in the agents' order, whichever way the column goes.
    if (c == 0) c = CompareRows(AGENTS_COLUMN_AGENT, a, b);
    return c < 0;
  });
  ShowRows();
  MarkSortedColumn();
}

void TAgentsF::ShowRows() {
  HWND list = Item(IDC_AGENTS_LIST);
  // Drawing is held back while the list is refilled, to avoid flicker. Switching it on again does
  // not repaint by itself, hence the InvalidateRect at the end.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list);
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = rows_[i].texts[0].data();
    // Inserting an item sets the text of column 0 alone; the other cells need a message of their
    // own, sent by the inner loop.
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int column = 1; column < static_cast<int>(rows_[i].texts.size()); ++column) {
      LVITEMW cell{};
      cell.iSubItem = column;
      cell.pszText = rows_[i].texts[column].data();
      SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&cell));
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void TAgentsF::MarkSortedColumn() {
  HWND header = ListView_GetHeader(Item(IDC_AGENTS_LIST));
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    HDITEMW item{};
    // The present format is read first and written back with just the arrow bits changed, so the
    // column keeps its alignment.
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == sortColumn_) item.fmt |= ascending_ ? HDF_SORTUP : HDF_SORTDOWN;
    SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

bool TAgentsF::OnCommand(int id, int notification) {
  if (id == IDC_AGENTS_REFRESH && notification == BN_CLICKED) {
    Refresh();
    return true;
  }
  return false;
}

LRESULT TAgentsF::OnNotify(const NMHDR& header, bool& handled) {
  if (header.idFrom == IDC_AGENTS_SINCE && header.code == DTN_DATETIMECHANGE) {
    Refresh();
    return 0;
  }
  if (header.idFrom != IDC_AGENTS_LIST) return 0;
  if (header.code == LVN_COLUMNCLICK) {
    const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
    // A click on the column already sorted by flips the direction; another column starts
    // ascending.
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    SortBy(column);
    return 0;
  }
  if (header.code == NM_CUSTOMDRAW) {
    // The list takes the colour back from this same structure, so the constness must be cast away
    // to write to it.
    auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
    handled = true;
    // Asks for a notification per item; without this answer the item stage below would not be
    // reached.
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      const std::size_t row = draw.nmcd.dwItemSpec;
      if (row < rows_.size() && rows_[row].quiet) draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    }
    return CDRF_DODEFAULT;
  }
  return 0;
}

}  // namespace kadrel
