// The real user interface: a box shows the model's ANSI text as the person
// reads it and gives back the button pressed; pending messages are served.
#include "installer/entry/win32/windows_installer_ui.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "tools/program_driver/win32/message_box_driver.h"

namespace installer {
namespace {

TEST(WindowsInstallerUi, ABoxShowsTheAnsiTextAndGivesBackTheButtonPressed) {
  struct Case {
    TBoxButtons buttons;
    int press;
    TBoxAnswer answer;
    int defaultButton;  // the one Enter presses
  } cases[] = {
      {TBoxButtons::YesNo, IDYES, TBoxAnswer::Yes, IDYES},
      {TBoxButtons::YesNo, IDNO, TBoxAnswer::No, IDYES},
      {TBoxButtons::YesNoDefaultNo, IDYES, TBoxAnswer::Yes, IDNO},
      {TBoxButtons::YesNoDefaultNo, IDNO, TBoxAnswer::No, IDNO},
      {TBoxButtons::Ok, IDOK, TBoxAnswer::Ok, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    TWindowsInstallerUi ui;
    TBoxAnswer answer = TBoxAnswer::Ok;
    // "Установить Вентара?" in code page 1251, as the model keeps texts.
    std::thread asking([&] {
      answer = ui.ShowMessage("\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC \xC2\xE5\xED\xF2\xE0\xF0\xE0?\n\rnext line",
                              "Ventara UI test", TBoxIcon::Question, c.buttons);
    });
    const program_driver::MessageBoxSeen box =
        program_driver::WaitForMessageBox(GetCurrentProcess(), "Ventara UI test");
    ASSERT_TRUE(box) << "no box came";
    EXPECT_EQ(box.text, "Установить Вентара?\n\rnext line");
    const int absent = c.buttons == TBoxButtons::Ok ? IDYES : IDOK;
    EXPECT_EQ(GetDlgItem(box.window, absent), nullptr) << "the box has only the buttons asked for";
    const LONG style = GetWindowLongW(GetDlgItem(box.window, c.defaultButton), GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "Enter presses it";
    program_driver::PressButton(box, c.press);
    asking.join();
    EXPECT_EQ(answer, c.answer);
  }
}

int appMessages = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_APP) ++appMessages;
  return DefWindowProcW(window, message, w, l);
}

TEST(WindowsInstallerUi, PendingMessagesAreServedAndAQuitRequestIsLeftForTheProgram) {
  WNDCLASSW type{};
  type.lpfnWndProc = CountingProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"VentaraUiTestWindow";
  RegisterClassW(&type);
  const HWND window = CreateWindowW(L"VentaraUiTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    type.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_APP, 0, 0);
  PostMessageW(window, WM_APP, 0, 0);
  PostQuitMessage(7);
  TWindowsInstallerUi ui;
  ui.ProcessPendingEvents();
  EXPECT_EQ(appMessages, 2);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
  DestroyWindow(window);
}

}  // namespace
}  // namespace installer
