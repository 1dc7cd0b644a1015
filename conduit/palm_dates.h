#pragma once
// Conversions between handheld times (PalmDT: unsigned seconds since
// 1 January 1904 00:00, handheld local time), Unix and UTC seconds since
// 1970, and day numbers (conduit/day_number.h). The library exports them.
//
//   PalmDTToDateTime(n)    n / 86400 + 1462
//   DateTimeToPalmDT(d)    0 for d <= 1462, else (d - 1462) x 86400
//   UnixTimeToDateTime(n)  n / 86400 + 25569
//   DateTimeToUnixTime(d)  (d - 25569) x 86400
//   DateTimeToUTCTime(d)   (d - 25569) x 86400 + 60 x bias
//   UTCTimeToDateTime(n)   (n - 60 x bias) / 86400 + 25569
//   PalmTimeToUTCTime(n)   DateTimeToUTCTime(PalmDTToDateTime(n))
//   UTCTimeToPalmDT(n)     DateTimeToPalmDT(UTCTimeToDateTime(n))
//
// Seconds from a day number are truncated toward zero; a result that does
// not fit 0 .. 2^32 - 1 raises ERangeError. The bias is the system's
// time-zone bias in minutes (UTC = local + bias).
#include <cstdint>
#include <string>

#include "conduit/day_number.h"
#include "conduit/range_error.h"

namespace conduit {

double PalmDTToDateTime(std::uint32_t palmSeconds);
std::uint32_t DateTimeToPalmDT(double dayNumber);

double UnixTimeToDateTime(std::uint32_t unixSeconds);
std::uint32_t DateTimeToUnixTime(double dayNumber);

// With the system's current bias, and with a given one.
std::uint32_t DateTimeToUTCTime(double localDayNumber);
std::uint32_t DateTimeToUTCTime(double localDayNumber, int biasMinutes);
double UTCTimeToDateTime(std::uint32_t utcSeconds);
double UTCTimeToDateTime(std::uint32_t utcSeconds, int biasMinutes);

std::uint32_t PalmTimeToUTCTime(std::uint32_t palmSeconds);
std::uint32_t UTCTimeToPalmDT(std::uint32_t utcSeconds);

// "2026-12-21 16:26:07 ": the same in every locale, with a trailing blank.
std::string DateTimeAsStr(double dayNumber);

}  // namespace conduit
