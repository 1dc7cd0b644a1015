/*
 * Drives windows from two sides: the test's thread dispatches its messages in short rounds, while
 * helper threads poll the desktop every 20 ms for a dialog with a given caption and act on it.
 * Both kinds of helper share one search, which passes over other processes, hidden windows and
 * non-dialogs. Helpers read texts with sent messages, so the thread that owns the dialog must be
 * dispatching, in its modal loop or in a pump here.
 */
#include "tests/server/win32/window_driver.h"

#include <thread>

namespace testing_support {

// The condition is tested first, so one that already holds returns true without a single message
// dispatched.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Wakes on input, but after 20 ms at the latest, because a condition such as a finished future
    // brings no message.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

void PumpFor(std::chrono::milliseconds time) {
  auto end = std::chrono::steady_clock::now() + time;
  // The extra second keeps the limit from striking before the condition does.
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, time + std::chrono::seconds(1));
}

namespace {
struct Search {
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK FindByCaption(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (std::wstring(className) != L"#32770") return TRUE;
  // Sends no message: the window's thread may be the one waiting for us.
  wchar_t caption[256] = {};
  InternalGetWindowText(window, caption, 256);
  if (*search->caption != caption) return TRUE;
  search->found = window;
  return FALSE;
}
}  // namespace

std::future<std::wstring> WhenWindowAppears(const std::wstring& caption, std::function<std::wstring(HWND)> act) {
  // Arguments are captured by copy to outlive the caller's. Destroying the returned future waits
  // for this thread.
  return std::async(std::launch::async, [caption, act] {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      Search search{&caption, nullptr};
      EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&search));
      if (search.found) return act(search.found);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::wstring(L"(no window \"") + caption + L"\" appeared)";
  });
}

DialogAnswerer::DialogAnswerer(std::wstring caption) : caption_(std::move(caption)) {
  thread_ = std::thread([this] {
    while (!stop_) {
      Search search{&caption_, nullptr};
      EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&search));
      if (search.found) {
        std::wstring text = MessageBoxText(search.found);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          answered_.push_back(text);
        }
        PostMessageW(search.found, WM_COMMAND, IDOK, 0);
        // Answered once: wait for this box to go before looking again.
        while (!stop_ && IsWindow(search.found)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

DialogAnswerer::~DialogAnswerer() {
  // The flag must precede the join, or the loop would never end.
  stop_ = true;
  thread_.join();
}

std::vector<std::wstring> DialogAnswerer::Answered() {
  std::lock_guard<std::mutex> lock(mutex_);
  return answered_;
}

std::wstring WindowText(HWND window) {
  // Longer texts are cut to 1023 characters.
  wchar_t text[1024] = {};
  // WM_GETTEXT works across threads where GetWindowText would not for controls.
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring MessageBoxText(HWND box) {
  // The message is the box's static control with id 0xFFFF.
  HWND text = GetDlgItem(box, 0xFFFF);
  return text ? WindowText(text) : L"";
}

std::wstring WinePath(const std::string& unixPath) {
  std::wstring wide(unixPath.begin(), unixPath.end());  // build paths are ASCII
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  // "/work/a" has become "\work\a" and turns into "Z:\work\a"; a path with a drive letter stays as
  // it is.
  if (!wide.empty() && wide[0] == L'\\') wide = L"Z:" + wide;
  return wide;
}

}  // namespace testing_support
