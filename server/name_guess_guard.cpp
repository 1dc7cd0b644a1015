/*
 * Counts unknown names per address and locks an address out once enough fall within the window.
 * Both maps are guarded by one mutex, which each method takes. A lock-out moves the address from
 * guesses_ to lockedUntil_, where it stays until TakeEnded removes it, so that call must come
 * before its guesses count again.
 */
#include "server/name_guess_guard.h"

#include <algorithm>

namespace server {

bool NameGuessGuard::IsLockedOut(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = lockedUntil_.find(address);
  return found != lockedUntil_.end() && now < found->second;
}

bool NameGuessGuard::NoteUnknownName(const std::string& address, int guesses, std::chrono::seconds lockout,
                                     Clock::time_point now) {
  if (guesses <= 0) return false;
  std::lock_guard lock(mutex_);
  if (lockedUntil_.count(address)) return false;
  // Old guesses of every address go, so that the map holds no more than
  // the addresses of the last ten minutes.
  for (auto it = guesses_.begin(); it != guesses_.end();) {
    std::vector<Clock::time_point>& times = it->second;
    // Times are added at the back, so the outdated ones are at the front; one exactly ten minutes
    // old goes too.
    times.erase(times.begin(), std::find_if(times.begin(), times.end(), [&](Clock::time_point t) {
                  return now - t < kWindow;
                }));
    it = times.empty() ? guesses_.erase(it) : std::next(it);
  }
  std::vector<Clock::time_point>& times = guesses_[address];
  times.push_back(now);
  // With guesses at 3, the third name within the window starts the lock-out.
  if (static_cast<int>(times.size()) < guesses) return false;
  guesses_.erase(address);
  lockedUntil_[address] = now + lockout;
  return true;
}

std::vector<std::string> NameGuessGuard::TakeEnded(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ended;
  for (auto it = lockedUntil_.begin(); it != lockedUntil_.end();) {
    // The exact complement of the test in IsLockedOut: at the end moment itself the address is no
    // longer refused.
    if (now >= it->second) {
      ended.push_back(it->first);
      it = lockedUntil_.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

std::optional<NameGuessGuard::Clock::time_point> NameGuessGuard::NextEnd() {
  std::lock_guard lock(mutex_);
  std::optional<Clock::time_point> next;
  for (const auto& [address, until] : lockedUntil_)
    if (!next || until < *next) next = until;
  return next;
}

}  // namespace server
