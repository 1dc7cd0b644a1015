#pragma once
// Slows a peer that tries agent names one after another: the agent's name
// is all that says who speaks for an agent. After `guesses` greetings with a
// name that has no folder from one address within kWindow, that address is
// refused for `lockout`. Time is given by the caller, so that the rules are
// tested without waiting; thread-safe.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server {

class NameGuessGuard {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kWindow{10};

  // True while `address` is refused.
  bool IsLockedOut(const std::string& address, Clock::time_point now);
  // Notes a name without a folder; true when this guess starts a lock-out.
  // `guesses` 0 never locks out.
  bool NoteUnknownName(const std::string& address, int guesses, std::chrono::seconds lockout,
                       Clock::time_point now);
  // The addresses whose lock-out has ended by `now`, each told once.
  std::vector<std::string> TakeEnded(Clock::time_point now);
  // When the next lock-out ends, if any runs.
  std::optional<Clock::time_point> NextEnd();

private:
  std::mutex mutex_;
  std::map<std::string, std::vector<Clock::time_point>> guesses_;  // within the window
  std::map<std::string, Clock::time_point> lockedUntil_;
};

}  // namespace server
