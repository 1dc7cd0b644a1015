#pragma once
// One call of a stand-in library: its arguments for the call log, the fault
// plan's say, and the body run so that no exception leaves the library.
// Each export builds one, adds its arguments and calls Run.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "palm/desktop/desktop_state.h"

namespace palm_desktop {

// Raised by a body when no Palm Desktop is set up for this process.
class ENoDesktop : public EDesktopState {
public:
  using EDesktopState::EDesktopState;
};

// The state, or ENoDesktop.
DesktopState CurrentDesktop();
// The user at that index or with that ID; nothing when there is none.
std::optional<User> UserAt(std::int32_t index);
std::optional<User> UserWithId(std::uint32_t id);
std::optional<Card> CardOf(const User& user, std::uint32_t slot);
// The two-call buffer rule: the text with its zero when it fits (size left
// as needed), else kBufferTooSmall with the size needed and nothing copied.
std::int32_t GiveText(const std::string& text, char* buffer, std::int32_t* size);

class StandInCall {
public:
  explicit StandInCall(const char* name) : name_(name) {}
  StandInCall& Text(const char* text);
  StandInCall& Creator(CreatorId creator);
  StandInCall& Number(long long number);
  // What the call gives back, written after its result.
  void Output(const std::string& text);
  void OutputText(const std::string& text);

  template <class Body>
  std::int32_t Run(Body body) {
    std::int32_t result = kInternalFailure;
    try {
      if (std::optional<std::int32_t> fault = Fault()) {
        Log(*fault, " (fault)");
        return *fault;
      }
      result = body();
      Log(result, "");
    } catch (const ENoDesktop&) {
      result = kNoDesktop;
    } catch (const std::exception& e) {
      result = kInternalFailure;
      Log(result, std::string(" (failed: ") + e.what() + ")");
    } catch (...) {
      result = kInternalFailure;
    }
    return result;
  }

private:
  std::optional<std::int32_t> Fault() const;
  void Log(std::int32_t result, const std::string& note) const noexcept;

  std::string name_;
  std::string arguments_;
  std::string outputs_;
};

}  // namespace palm_desktop
