#pragma once
// The two ways loading the settings document fails, told apart at program
// entry: the document was read but says something wrong (or names an item
// that is not there), or the XML engine could not even open it.
#include "platform/exception.h"

class ESettingsError : public Exception {
public:
  using Exception::Exception;
};

class EXMLEngineError : public Exception {
public:
  using Exception::Exception;
};
