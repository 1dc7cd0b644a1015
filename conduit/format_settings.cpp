/*
 * Builds the run's date and time formatting from a fixed short date and the host's long time
 * format, time separator and AM/PM texts.
 */
#include "conduit/format_settings.h"

#include "platform/host_time_format.h"

namespace conduit {

UploadFormat RunFormatSettings() {
  UploadFormat format;
  format.shortDateFormat = "dd/mm/yyyy";
  format.dateSeparator = '.';
  const platform::HostTimeFormat host = platform::HostLongTimeFormat();
  format.longTimeFormat = host.longTimeFormat;
  format.timeSeparator = host.timeSeparator;
  format.timeAmString = host.amString;
  format.timePmString = host.pmString;
  return format;
}

}  // namespace conduit
