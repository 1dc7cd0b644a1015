#pragma once
// Helpers that drive real windows from a test: pump the messages of the
// test's own thread, and answer dialogs and message boxes from a second
// thread while the first one is held in them.
#include <windows.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace testing_support {

// Dispatches messages until `done` says so or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
void PumpFor(std::chrono::milliseconds time);

// Waits on another thread for a top-level window of this process with the
// given caption, hands it to `act`, and yields what `act` returns.
std::future<std::wstring> WhenWindowAppears(const std::wstring& caption,
                                            std::function<std::wstring(HWND)> act);

// Waits for the answer while dispatching this thread's messages, so that a
// window of this thread can answer the other thread meanwhile.
template <typename T>
T Await(std::future<T>& answer, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  PumpUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, limit);
  return answer.get();
}

// The text of a message box (its static text control).
std::wstring MessageBoxText(HWND box);
std::wstring WindowText(HWND window);

// A path of the build tree (/work/...) as a Windows path under Wine (Z:\work\...).
std::wstring WinePath(const std::string& unixPath);

}  // namespace testing_support
