#include "server/win32/window_host.h"

#include "server/texts.h"
#include "server/win32/unobtrusive_box.h"
#include "platform/wide_text.h"

namespace kadrel {

void WindowHost::Attach(HWND window, WindowRequests* requests) {
  std::lock_guard<std::mutex> lock(mutex_);
  window_ = window;
  requests_ = requests;
  // Requests queued before there was a window had no message posted for them, so one is posted
  // now.
  if (!queue_.empty()) PostMessageW(window_, kHostRequestMessage, 0, 0);
}

void WindowHost::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  window_ = nullptr;
  requests_ = nullptr;
}

void WindowHost::Post(std::function<void(WindowRequests&)> request) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(request));
  // Only the step from empty to one request posts a message, because one Drain goes on until the
  // queue is empty.
  if (window_ && queue_.size() == 1) PostMessageW(window_, kHostRequestMessage, 0, 0);
}

void WindowHost::Drain() {
  WindowRequests* carriedOut = nullptr;
  for (;;) {
    std::function<void(WindowRequests&)> request;
    WindowRequests* requests = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty() || !requests_) break;
      request = std::move(queue_.front());
      queue_.pop_front();
      requests = requests_;
    }
    request(*requests);
    carriedOut = requests;
  }
  if (carriedOut) carriedOut->RequestsCarriedOut();
}

void WindowHost::SetSettings(const server::RunningSettings& settings) {
  std::lock_guard<std::shared_mutex> lock(settingsMutex_);
  settings_ = settings;
}

server::RunningSettings WindowHost::Settings() {
  std::shared_lock<std::shared_mutex> lock(settingsMutex_);
  return settings_;
}

void WindowHost::AddLogLine(const std::string& line) {
  Post([line](WindowRequests& window) { window.AppendLogLine(line); });
}

void WindowHost::ShowTrayBalloon(const std::string& text) {
  Post([text](WindowRequests& window) { window.ShowBalloon(text); });
}

void WindowHost::EnableParametersMenu(bool enabled) {
  Post([enabled](WindowRequests& window) { window.EnableParametersItem(enabled); });
}

void WindowHost::EnableConnectionMenu(bool enabled) {
  Post([enabled](WindowRequests& window) { window.EnableConnectionItem(enabled); });
}

void WindowHost::ExchangeRecorded(const server::AgentExchange&) {
  Post([](WindowRequests& window) { window.ExchangeRecorded(); });
}

void WindowHost::ShowExchangeFinished(const std::string& agentName) {
  // On the worker's own thread: only this worker waits for the operator.
  // On top, but without taking the activation: the operator may be working
  // in the window's menus while exchanges end.
  ShowUnobtrusiveBox(platform::Wide(server::ExchangeFinishedText(agentName)), L"Вентара",
                     MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

}  // namespace kadrel
