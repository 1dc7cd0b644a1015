#include "platform/fault_plan.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<FaultRule> ParseFaultRules(std::string_view text, std::span<const std::string_view> calls) {
  std::vector<FaultRule> rules;
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    std::string_view rule = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (rule.empty()) continue;

    auto bad = [&](const std::string& why) {
      return EFaultRule("Fault rule \"" + std::string(rule) + "\" " + why + " (expected CALL:USE:CODE)");
    };
    std::size_t first = rule.find(':');
    std::size_t second = first == std::string_view::npos ? first : rule.find(':', first + 1);
    if (second == std::string_view::npos || rule.find(':', second + 1) != std::string_view::npos)
      throw bad("does not have three parts");
    FaultRule parsed;
    parsed.call = std::string(rule.substr(0, first));
    if (std::find(calls.begin(), calls.end(), parsed.call) == calls.end()) throw bad("names no known call");
    if (!ParseNumber(rule.substr(first + 1, second - first - 1), parsed.use) || parsed.use == 0)
      throw bad("has no use number from 1 up");
    if (!ParseNumber(rule.substr(second + 1), parsed.code)) throw bad("has no 32-bit code");
    rules.push_back(std::move(parsed));
  }
  return rules;
}

void FaultPlan::Reset(std::vector<FaultRule> rules) {
  rules_ = std::move(rules);
  uses_.clear();
}

std::optional<std::int32_t> FaultPlan::Use(std::string_view call) {
  // Uses matter only to a rule, so a plan without rules counts none.
  if (rules_.empty()) return std::nullopt;
  auto at = uses_.find(call);
  if (at == uses_.end()) at = uses_.emplace(std::string(call), 0).first;
  const std::uint32_t use = ++at->second;
  for (const FaultRule& rule : rules_)
    if (rule.use == use && rule.call == call) return rule.code;
  return std::nullopt;
}

}  // namespace platform
