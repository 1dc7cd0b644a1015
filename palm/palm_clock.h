#pragma once
// Dates kept by the handheld in its database headers: seconds since
// 1904-01-01 00:00 of the handheld's local time (the PC's, for the simulated one).
#include <cstdint>
#include <string>

#include "platform/local_time.h"

namespace palm {

// Dates before 1904 give 0, dates past the 32-bit range the largest value.
std::uint32_t PalmSecondsFrom(const platform::LocalDateTime& time);
std::uint32_t PalmSecondsNow();

platform::LocalDateTime LocalDateTimeFromPalmSeconds(std::uint32_t seconds);

// "2026-12-21 16:26:07"
std::string FormatDateTime(const platform::LocalDateTime& time);

}  // namespace palm
