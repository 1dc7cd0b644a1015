#pragma once
// "Make call X return code C at its k-th use": rules written as
// CALL:K:CODE, several separated by commas, for example
//   SyncOpenDB:2:16387,SyncWriteRec:1:-1
// K counts from 1; CODE is a signed decimal number. At that use the call
// returns the code and does nothing else.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"

namespace platform {

class EFaultRule : public Exception {
public:
  using Exception::Exception;
};

struct FaultRule {
  std::string call;
  std::uint32_t use;
  std::int32_t code;
  friend bool operator==(const FaultRule&, const FaultRule&) = default;
};

// Throws EFaultRule naming the rule that is malformed or names a call not in `calls`.
std::vector<FaultRule> ParseFaultRules(std::string_view text, std::span<const std::string_view> calls);

class FaultPlan {
public:
  void Reset(std::vector<FaultRule> rules = {});
  // Counts one use of `call`; the code it must return instead, if a rule says so.
  std::optional<std::int32_t> Use(std::string_view call);

private:
  std::vector<FaultRule> rules_;
  std::map<std::string, std::uint32_t, std::less<>> uses_;
};

}  // namespace platform
