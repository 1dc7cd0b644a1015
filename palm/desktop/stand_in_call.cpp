#include "palm/desktop/stand_in_call.h"

#include <windows.h>

#include "palm/desktop/registry_key.h"
#include "platform/fault_plan.h"

namespace palm_desktop {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

DesktopState CurrentDesktop() {
  if (!DesktopExists()) throw ENoDesktop("no Palm Desktop stand-in is set up");
  return ReadDesktop();
}

std::optional<User> UserAt(std::int32_t index) {
  const DesktopState desk = CurrentDesktop();
  // The sign is tested first, since a negative index cast to size_t would become a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= desk.users.size()) return std::nullopt;
  return desk.users[index];
}

std::optional<User> UserWithId(std::uint32_t id) {
  for (const User& user : CurrentDesktop().users)
    if (user.id == id) return user;
  return std::nullopt;
}

std::optional<Card> CardOf(const User& user, std::uint32_t slot) {
  for (const Card& card : user.cards)
    if (card.slot == slot) return card;
  return std::nullopt;
}

// For "abc" the size needed is 4, counting the zero. With *size at 3, or with no buffer, *size
// becomes 4 and the caller can try again with enough room.
std::int32_t GiveText(const std::string& text, char* buffer, std::int32_t* size) {
  if (!size) return kInternalFailure;
  const std::int32_t needed = static_cast<std::int32_t>(text.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    return kBufferTooSmall;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  *size = needed;
  return kOk;
}

StandInCall& StandInCall::Text(const char* text) {
  if (!arguments_.empty()) arguments_ += ", ";
  // A null pointer is logged without quotes, which keeps it apart from the text "NULL".
  arguments_ += text ? Quoted(text) : std::string("NULL");
  return *this;
}

StandInCall& StandInCall::Creator(CreatorId creator) {
  if (!arguments_.empty()) arguments_ += ", ";
  arguments_ += '\'';
  arguments_ += CreatorText(creator);
  arguments_ += '\'';
  return *this;
}

StandInCall& StandInCall::Number(long long number) {
  if (!arguments_.empty()) arguments_ += ", ";
  arguments_ += std::to_string(number);
  return *this;
}

void StandInCall::Output(const std::string& text) {
  if (!outputs_.empty()) outputs_ += ", ";
  outputs_ += text;
}

void StandInCall::OutputText(const std::string& text) { Output(Quoted(text)); }

std::optional<std::int32_t> StandInCall::Fault() const {
  std::optional<RegistryKey> state = RegistryKey::Open(StateKey());
  if (!state) return std::nullopt;
  const std::string plan = state->Text("FaultPlan").value_or("");
  if (plan.empty()) return std::nullopt;
  const std::vector<platform::FaultRule> rules = platform::ParseFaultRules(plan, CallNames());
  RegistryKey uses = RegistryKey::Create(StateKey() + "\\FaultUses");
  const std::uint32_t use = uses.Number(name_.c_str()).value_or(0) + 1;
  uses.SetNumber(name_.c_str(), use);
  for (const platform::FaultRule& rule : rules)
    if (rule.call == name_ && rule.use == use) return rule.code;
  return std::nullopt;
}

void StandInCall::Log(std::int32_t result, const std::string& note) const noexcept {
  try {
    std::optional<RegistryKey> state = RegistryKey::Open(StateKey());
    if (!state) return;
    const std::string program = state->Text("HotSyncPath").value_or("");
    const std::size_t cut = program.find_last_of('\\');
    // The log lies in the folder of the HotSync program; a path without a backslash names no
    // folder, so nothing is logged.
    if (cut == std::string::npos) return;
    std::string line = name_ + "(" + arguments_ + ") = " + std::to_string(result);
    // A faulted or failed call carries a note, and its outputs are left out of the line.
    if (!outputs_.empty() && note.empty()) line += " -> " + outputs_;
    line += note + "\r\n";
    const std::string path = program.substr(0, cut) + "\\" + kCallLogName;
    // With append access alone each write lands at the end of the file, and the sharing flags let
    // other processes keep the log open meanwhile. The line therefore goes out in a single write.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
  } catch (...) {
    // The log is for the tests' eyes; a call never fails for it.
  }
}

}  // namespace palm_desktop
