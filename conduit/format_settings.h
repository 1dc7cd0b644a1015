#pragma once
// The date and time formatting a sync run establishes before it turns any
// handheld date into text: short date "dd/mm/yyyy" with "." for '/' (so
// 25.12.2006), and the long time format of the host as the system gives it.
//
// Numbers are never turned into text by the run (table fields store their
// own fixed form), so the number separators have nothing to govern here.
#include "conduit/date_text.h"

namespace conduit {

UploadFormat RunFormatSettings();

}  // namespace conduit
