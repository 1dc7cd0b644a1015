#pragma once
// A step of the installation could not do what the settings ask (a file
// not copied, a library not registered, user folders missing).
#include "platform/exception.h"

class EInstallationError : public Exception {
public:
  using Exception::Exception;
};
