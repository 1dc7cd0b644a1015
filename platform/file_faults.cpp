#include "platform/file_faults.h"

#include <mutex>
#include <string>

#include "platform/environment.h"
#include "platform/fault_plan.h"
#include "platform/file_fault_seam.h"

namespace platform {
namespace {

// The exchange server's workers write files on threads of their own.
struct FileFaults {
  std::mutex mutex;
  bool loaded = false;  // the rules from the environment taken, or replaced
  FaultPlan plan;
};

FileFaults& Faults() {
  static FileFaults faults;
  return faults;
}

}  // namespace

void ResetFileFaults(std::string_view rules) {
  std::vector<FaultRule> parsed = ParseFaultRules(rules, kFileCallNames);
  FileFaults& faults = Faults();
  std::lock_guard lock(faults.mutex);
  faults.plan.Reset(std::move(parsed));
  faults.loaded = true;
}

std::optional<int> FileFault(std::string_view call) {
  FileFaults& faults = Faults();
  std::lock_guard lock(faults.mutex);
  if (!faults.loaded) {
    faults.loaded = true;
    // A malformed rule fails the operation that met it, with the rule's text.
    faults.plan.Reset(ParseFaultRules(GetEnvironment(kFileFaultsVariable).value_or(""), kFileCallNames));
  }
  return faults.plan.Use(call);
}

}  // namespace platform
