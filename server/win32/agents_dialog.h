#pragma once
// TAgentsF: every agent folder below the agents root with its last exchange:
// when it began, how it ended, the tables and records received and sent,
// and the handheld's address. Agents that have not exchanged since the day
// the operator picks (today at first) are greyed and say so. A click on a
// column header sorts by it; a second click reverses the order. The main
// window refreshes it as each exchange ends.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "server/win32/agent_rows.h"
#include "win32_kit/dialog.h"

namespace kadrel {

class TAgentsF : public win32_kit::Dialog {
public:
  // `agentsRoot` in the ANSI code page, as the settings hold it.
  explicit TAgentsF(std::string agentsRoot);
  void Run(HWND owner);
  // Reads the record again and shows it in the order chosen.
  void Refresh();

private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  LRESULT OnNotify(const NMHDR& header, bool& handled) override;

  void SortBy(int column);
  void ShowRows();
  void MarkSortedColumn();
  std::int64_t SinceMoment() const;

  std::string agentsRoot_;
  std::vector<AgentRow> rows_;
  int sortColumn_ = 0;
  bool ascending_ = true;
};

}  // namespace kadrel
