#pragma once
// A Sync Manager call that returned something other than success, reported
// as the HotSync log shows it: 'SyncOpenDB(TRvk_Client)' returned: 16387
#include <cstdint>
#include <string_view>

#include "platform/exception.h"

namespace conduit {

class ESyncError : public Exception {
public:
  ESyncError(std::string_view call, std::string_view database, std::int32_t code);
  std::int32_t Code() const { return code_; }

private:
  std::int32_t code_;
};

// Raises ESyncError unless `code` is 0.
void CheckSync(std::int32_t code, std::string_view call, std::string_view database);

}  // namespace conduit
