#pragma once
// The Conduit Manager's registry or library could not be reached.
#include "platform/exception.h"

class EConduitRegistryError : public Exception {
public:
  using Exception::Exception;
};
