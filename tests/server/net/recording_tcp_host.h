/*
 * Gathers log lines, menu changes and finished agents in vectors behind one mutex, so worker
 * threads can report while the test thread looks on. The getters hand out copies made under that
 * lock, so a test can walk a result while more reports arrive. Only a new log line signals the
 * condition variable: WaitForLine sees log text, but nothing wakes a test for a menu change or a
 * finished exchange.
 */
#pragma once
// The exchange server's host for tests over real sockets: it keeps what the
// workers report, from their own threads, and lets a test wait for a line.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/host.h"

namespace tcp_testing {

class RecordingHost : public server::Host {
public:
  explicit RecordingHost(std::string agentsPath) : agentsPath_(std::move(agentsPath)) {}
  void AddLogLine(const std::string& line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    changed_.notify_all();
  }
  void ShowTrayBalloon(const std::string&) override {}
  void EnableParametersMenu(bool enabled) override {
    std::lock_guard lock(mutex_);
    menus_.push_back(enabled ? "Parameters on" : "Parameters off");
  }
  void EnableConnectionMenu(bool enabled) override {
    std::lock_guard lock(mutex_);
    menus_.push_back(enabled ? "Connection on" : "Connection off");
  }
  void ShowExchangeFinished(const std::string& agentName) override {
    std::lock_guard lock(mutex_);
    finished_.push_back(agentName);
  }
  server::RunningSettings Settings() override {
    std::lock_guard lock(mutex_);
    server::RunningSettings settings = settings_;
    // The constructor's path replaces whatever path Change was given, so a test can alter other
    // settings without moving the agents' folder.
    settings.path = agentsPath_;
    return settings;
  }
  void Change(const server::RunningSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
  }

  std::vector<std::string> Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  std::vector<std::string> Menus() {
    std::lock_guard lock(mutex_);
    return menus_;
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Waits until a line ends with `piece` `count` times; false after the guard time.
  bool WaitForLine(const std::string& piece, int count = 1) {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first wait and counts the whole log, so earlier lines
    // count too; waiting for a second occurrence takes count 2.
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
               // The size test comes first because a shorter line would make the unsigned
               // subtraction wrap and compare throw.
               return line.size() >= piece.size() && line.compare(line.size() - piece.size(), piece.size(), piece) == 0;
             }) >= count;
    });
  }

private:
  std::string agentsPath_;
  server::RunningSettings settings_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::string> finished_;
  std::vector<std::string> menus_;
};

}  // namespace tcp_testing
