#pragma once
#include "platform/exception.h"

namespace conduit {

// A date or time outside what its target can hold. The text is the run-time
// library's usual one, which is what the HotSync log shows.
class ERangeError : public Exception {
public:
  ERangeError() : Exception("Range check error") {}
};

}  // namespace conduit
