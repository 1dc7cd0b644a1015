// Kadrel.exe's list of agents, driven from outside as the operator uses it:
// real exchanges over loopback end in each of their ways, then the list is
// opened from the main menu and from the tray menu, its rows read from the
// program's own list view, sorted by clicks on the column titles, and the
// day picked that marks the agents without an exchange since.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/wide_text.h"
#include "server/win32/agents_dialog_res.h"
#include "server/win32/main_window_res.h"
#include "server/win32/tray_icon.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/server/win32/kadrel_copy.h"
#include "tests/server/win32/process_windows.h"
#include "tests/server/win32/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/list_view_reader.h"
#include "tools/program_driver/win32/loopback_socket.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

using namespace std::chrono_literals;
using testing_support::PumpUntil;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr char kNoExchange[] = "не было обмена";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::string DateText(const SYSTEMTIME& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.wDay, day.wMonth, day.wYear);
  return text;
}

SYSTEMTIME DayAfter(SYSTEMTIME day) {
  FILETIME file;
  SystemTimeToFileTime(&day, &file);
  ULARGE_INTEGER ticks{{file.dwLowDateTime, file.dwHighDateTime}};
  ticks.QuadPart += 24ULL * 3600 * 10000000;
  file = {ticks.LowPart, ticks.HighPart};
  FileTimeToSystemTime(&file, &day);
  return day;
}

void MakeTable(const std::string& path, int records) {
  tables::TDBaseTable table(path);
  table.SetFieldDefs(tables::Schema(tables::TableId::SALE).fields);
  table.CreateTable();
  table.Open();
  for (int i = 0; i < records; ++i) {
    table.Append();
    table.SetInteger(0, 70 + i);
    table.SetDate(4, tables::Date{2006, 12, 25});
    table.Post();
  }
  table.Close();
}

// Four agent folders: Ivan1 exchanges to the end, Petr2 announces a table
// the office does not know, Oleg4's connection is cut off, and Сидоров has
// never exchanged.
class KadrelAgents : public ::testing::Test {
protected:
  void SetUp() override {
    GetLocalTime(&firstDay_);
    firstDay_.wHour = firstDay_.wMinute = firstDay_.wSecond = firstDay_.wMilliseconds = 0;
    port_ = testing_support::PutKadrelIn(dir_);
    // Joined by hand: std::filesystem would take the ANSI name for UTF-8.
    for (const char* agent : {"Ivan1", "Petr2", "Oleg4", "Сидоров"})
      ASSERT_TRUE(platform::MakeDirectory(dir_.Path() + "\\" + platform::Utf8ToAnsi(agent)));
    MakeTable(dir_.File("SALE.dbf"), 2);
    MakeTable(dir_.File("NOSUCH.dbf"), 1);
    kadrel_ = std::make_unique<program_driver::ProgramProcess>(dir_.File("Kadrel.exe"), std::vector<std::string>{},
                                                               dir_.Path());
    ASSERT_TRUE(PumpUntil([&] { return (window_ = testing_support::MainWindowOf(kadrel_->Id())) != nullptr; }, 20s));
    ASSERT_TRUE(PumpUntil([&] { return Contains(Log(), platform::Utf8ToAnsi("Начало работы;")); }, 20s));
  }

  void TearDown() override {
    if (!kadrel_) return;
    PostMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(kadrel_->Wait(20000), 0u);
  }

  std::string Log() { return ReadBytes(dir_.File("Kadrel.log")); }

  DWORD Handheld(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"exchange", "--port", std::to_string(port_)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    program_driver::ProgramProcess handheld(platform::Ansi(testing_support::WinePath(HANDHELD_EXE)), all);
    return handheld.Wait(60000);
  }

  void ExchangeEachWay() {
    // Ends with "BYE": the server's information box waits for the operator.
    program_driver::ProgramProcess ivan(platform::Ansi(testing_support::WinePath(HANDHELD_EXE)),
                                        {"exchange", "--port", std::to_string(port_), "--agent", "Ivan1", "--send",
                                         dir_.File("SALE.dbf")});
    program_driver::MessageBoxSeen box = program_driver::WaitForMessageBox(kadrel_->Handle(), "Вентара", 30000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Агент Ivan1 - обмен данными закончен.");
    program_driver::PressButton(box, IDOK);
    EXPECT_EQ(ivan.Wait(), 0u);

    EXPECT_EQ(Handheld({"--agent", "Petr2", "--send", dir_.File("NOSUCH.dbf")}), 1u) << "the server took NOSUCH";

    // Cut off after the greeting.
    SOCKET oleg = program_driver::ConnectToLoopback(port_);
    ASSERT_NE(oleg, INVALID_SOCKET);
    send(oleg, "\x01\xFF\x05" "Oleg4", 8, 0);
    char reply[4] = {};
    ASSERT_EQ(recv(oleg, reply, 4, MSG_WAITALL), 4);
    program_driver::CloseWithReset(oleg);
    ASSERT_TRUE(PumpUntil(
        [&] { return Contains(Log(), platform::Utf8ToAnsi(" - Соединение не ожиданно разорвано")); }, 30s));
  }

  // The list as it opens: its dialog, found by the caption.
  HWND WaitForList() {
    program_driver::MessageBoxSeen dialog = program_driver::WaitForMessageBox(kadrel_->Handle(), "Агенты", 30000);
    dialog_ = dialog.window;
    return dialog_ ? GetDlgItem(dialog_, IDC_AGENTS_LIST) : nullptr;
  }

  void Press(int button) {
    PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, button)));
  }

  // Refreshes until every agent's row tells how its exchange ended: the
  // record is written as each connection ends, after its last log line.
  Rows RowsOnceRecorded(HWND list) {
    Rows rows;
    PumpUntil(
        [&] {
          Press(IDC_AGENTS_REFRESH);
          rows = program_driver::ListViewRows(list);
          int told = 0;
          for (const auto& row : rows) told += row.size() == 6 && row[2] != kNoExchange;
          return told == 3;
        },
        30s);
    return rows;
  }

  void ClickColumn(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const POINT at = program_driver::ColumnTitlePoint(list, column);
    PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }

  static std::vector<std::string> Agents(const Rows& rows) {
    std::vector<std::string> agents;
    for (const auto& row : rows) agents.push_back(row.empty() ? "" : row[0]);
    return agents;
  }

  // Every way an exchange ends, then the list opened from the main menu,
  // counting from the day the test began, with every ending recorded.
  Rows ListAfterEachWay(HWND& list) {
    ExchangeEachWay();
    PostMessageW(window_, WM_COMMAND, IDM_AGENTS, 0);
    list = WaitForList();
    if (!list) return {};
    // The day the exchanges began, should the clock pass midnight meanwhile.
    EXPECT_TRUE(program_driver::SetDatePicker(GetDlgItem(dialog_, IDC_AGENTS_SINCE), firstDay_));
    return RowsOnceRecorded(list);
  }

  void CloseList() {
    Press(IDCANCEL);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog_); }, 20s));
  }

  TempDir dir_;
  SYSTEMTIME firstDay_{};
  int port_ = 0;
  std::unique_ptr<program_driver::ProgramProcess> kadrel_;
  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
};

TEST_F(KadrelAgents, TheListTellsEachAgentsLastExchange) {
  HWND list = nullptr;
  const Rows rows = ListAfterEachWay(list);
  ASSERT_NE(list, nullptr) << "the list did not open";
  EXPECT_EQ(program_driver::ListViewColumns(list),
            (std::vector<std::string>{"Агент", "Последний обмен", "Итог", "Принято", "Отправлено", "Адрес"}));
  ASSERT_EQ(Agents(rows), (std::vector<std::string>{"Ivan1", "Oleg4", "Petr2", "Сидоров"}));
  const std::vector<std::string>& ivan = rows[0];
  EXPECT_TRUE(StartsWith(ivan[1], DateText(firstDay_)) || StartsWith(ivan[1], DateText(DayAfter(firstDay_))))
      << ivan[1];
  EXPECT_EQ(ivan[2], "успешно");
  EXPECT_EQ(ivan[3], "1/2") << "one table of two records received";
  EXPECT_EQ(ivan[5], "127.0.0.1");
  EXPECT_TRUE(StartsWith(rows[1][2], "обрыв")) << rows[1][2];
  EXPECT_EQ(rows[1][5], "127.0.0.1");
  EXPECT_TRUE(StartsWith(rows[2][2], "ошибка")) << rows[2][2];
  EXPECT_TRUE(Contains(rows[2][2], "NOSUCH")) << "the error tells which table: " << rows[2][2];
  // The folder without an exchange is listed, marked, and has nothing else to tell.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"Сидоров", "", kNoExchange, "", "", ""}));

  // From the next day on nobody has exchanged: all are marked, the times stay.
  ASSERT_TRUE(program_driver::SetDatePicker(GetDlgItem(dialog_, IDC_AGENTS_SINCE), DayAfter(DayAfter(firstDay_))));
  Press(IDC_AGENTS_REFRESH);
  Rows marked;
  EXPECT_TRUE(PumpUntil([&] {
    marked = program_driver::ListViewRows(list);
    return marked.size() == 4 && marked[0][2] == kNoExchange;
  }, 20s));
  for (const auto& row : marked) EXPECT_EQ(row[2], kNoExchange) << row[0];
  EXPECT_EQ(marked[0][1], ivan[1]);
  EXPECT_EQ(marked[0][3], "1/2");
  CloseList();
}

TEST_F(KadrelAgents, AClickOnAColumnTitleSortsByItAndASecondReverses) {
  HWND list = nullptr;
  ASSERT_EQ(ListAfterEachWay(list).size(), 4u);

  struct Case {
    int column;
    std::vector<std::string> agents;
  };
  const Case clicks[] = {
      {AGENTS_COLUMN_RESULT, {"Сидоров", "Oleg4", "Petr2", "Ivan1"}},  // не было, обрыв, ошибка, успешно
      {AGENTS_COLUMN_RESULT, {"Ivan1", "Petr2", "Oleg4", "Сидоров"}},
      {AGENTS_COLUMN_AGENT, {"Ivan1", "Oleg4", "Petr2", "Сидоров"}},
      {AGENTS_COLUMN_AGENT, {"Сидоров", "Petr2", "Oleg4", "Ivan1"}},
      {AGENTS_COLUMN_LAST, {}},  // the one without an exchange first
  };
  for (const Case& click : clicks) {
    ClickColumn(list, click.column);
    std::vector<std::string> agents;
    if (click.agents.empty()) {
      EXPECT_TRUE(PumpUntil([&] { return (agents = Agents(program_driver::ListViewRows(list)))[0] == "Сидоров"; }, 20s))
          << agents[0];
      continue;
    }
    EXPECT_TRUE(PumpUntil([&] { return (agents = Agents(program_driver::ListViewRows(list))) == click.agents; }, 20s))
        << "column " << click.column << ": " << agents[0] << " " << agents[1] << " " << agents[2] << " " << agents[3];
  }
  CloseList();
}

// With the list open, an exchange that ends shows in it without a refresh.
TEST_F(KadrelAgents, AnOpenListShowsEachExchangeAsItEnds) {
  PostMessageW(window_, WM_COMMAND, IDM_AGENTS, 0);
  HWND list = WaitForList();
  ASSERT_NE(list, nullptr) << "the list did not open";
  ASSERT_TRUE(program_driver::SetDatePicker(GetDlgItem(dialog_, IDC_AGENTS_SINCE), firstDay_));
  Press(IDC_AGENTS_REFRESH);
  ASSERT_TRUE(PumpUntil([&] {
    const Rows rows = program_driver::ListViewRows(list);
    return rows.size() == 4 && rows[2][0] == "Petr2" && rows[2][2] == kNoExchange;
  }, 20s));

  EXPECT_EQ(Handheld({"--agent", "Petr2", "--send", dir_.File("NOSUCH.dbf")}), 1u) << "the server took NOSUCH";
  Rows rows;
  EXPECT_TRUE(PumpUntil([&] {
    rows = program_driver::ListViewRows(list);
    return rows.size() == 4 && StartsWith(rows[2][2], "ошибка");
  }, 30s)) << (rows.size() > 2 ? rows[2][2] : "");
  for (int other : {0, 1, 3}) EXPECT_EQ(rows[other][2], kNoExchange) << rows[other][0];
  CloseList();
}

// The tray icon's menu, opened by a right click on the icon and walked with
// the arrow keys, opens the same list, counting from today.
TEST_F(KadrelAgents, TheTrayMenuOpensTheList) {
  PostMessageW(window_, kadrel::kTrayMessage, 0, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (menu = testing_support::WindowOf(kadrel_->Id(), L"#32768")) != nullptr; }, 20s))
      << "the tray menu did not open";
  // "Открыть окно", "Параметры", then "Агенты…".
  for (int i = 0; i < 3; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  HWND list = WaitForList();
  ASSERT_NE(list, nullptr) << "the list did not open";
  // It counts from today.
  SYSTEMTIME since{};
  ASSERT_TRUE(program_driver::ReadDatePicker(GetDlgItem(dialog_, IDC_AGENTS_SINCE), since));
  EXPECT_TRUE(DateText(since) == DateText(firstDay_) || DateText(since) == DateText(DayAfter(firstDay_)))
      << DateText(since);
  const Rows rows = program_driver::ListViewRows(list);
  EXPECT_EQ(Agents(rows), (std::vector<std::string>{"Ivan1", "Oleg4", "Petr2", "Сидоров"}));
  for (const auto& row : rows) EXPECT_EQ(row[2], kNoExchange) << row[0];
  CloseList();
}

}  // namespace
