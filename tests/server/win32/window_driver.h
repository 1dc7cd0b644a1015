#pragma once
// Helpers that drive real windows from a test: pump the messages of the
// test's own thread, and answer dialogs and message boxes from a second
// thread while the first one is held in them.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Dispatches messages until `done` says so or the time is up; false on time-out.
// The limits are generous: a loaded machine may be slow, never this slow.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));
void PumpFor(std::chrono::milliseconds time);

// Waits on another thread for a dialog (a dialog box or a message box) of
// this process with the given caption, hands it to `act`, and yields what
// `act` returns. Other windows with that caption, such as the task bar
// button's window, are not dialogs.
std::future<std::wstring> WhenWindowAppears(const std::wstring& caption,
                                            std::function<std::wstring(HWND)> act);

// Waits for the answer while dispatching this thread's messages, so that a
// window of this thread can answer the other thread meanwhile.
template <typename T>
T Await(std::future<T>& answer, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  PumpUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, limit);
  return answer.get();
}

// For as long as it lives, answers with OK every dialog of this process that
// has the given caption, keeping the texts of those it answered: for a box
// that may or may not come, depending on the machine (a busy port).
class DialogAnswerer {
public:
  explicit DialogAnswerer(std::wstring caption);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  std::vector<std::wstring> Answered();

private:
  std::wstring caption_;
  std::mutex mutex_;
  std::vector<std::wstring> answered_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The text of a message box (its static text control).
std::wstring MessageBoxText(HWND box);
std::wstring WindowText(HWND window);

// A path of the build tree (/work/...) as a Windows path under Wine (Z:\work\...).
std::wstring WinePath(const std::string& unixPath);

}  // namespace testing_support
