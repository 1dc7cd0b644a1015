// The conduit library's exports: thin shells over the sync run and the date
// conversions, each of which keeps every failure inside the library.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "conduit/conduit_info.h"
#include "conduit/exports.h"
#include "conduit/palm_dates.h"
#include "conduit/sync_run.h"

// Starts as null. OpenConduit passes it to RunSync, and the other exports here do not use it.
conduit::Tdm* dm = nullptr;

std::int32_t CONDUIT_CALL OpenConduit(ConduitProgressCallback progress, ConduitSyncProperties*) {
  // The sync properties are not read: every HotSync does the same full run.
  return conduit::RunSync(progress, dm);
}

std::int32_t CONDUIT_CALL GetConduitName(char* buffer, std::uint16_t size) {
  conduit::CopyConduitName(buffer, size);
  return 0;
}

std::uint32_t CONDUIT_CALL GetConduitVersion() { return conduit::kConduitVersion; }

std::int32_t CONDUIT_CALL GetConduitInfo(std::int32_t infoType, void* input, void* output,
                                         std::uint32_t* outputSize) {
  return conduit::ConduitInfo(infoType, input, output, outputSize);
}

namespace {

constexpr std::int32_t kConverted = 0;
// Returned for every std::exception a conversion raises, not only for range errors.
constexpr std::int32_t kOutOfRange = -1;

// Runs the conversion before touching the result, so a failure leaves the caller's value as it
// was. With a null result the return code still tells whether the value converts.
template <typename Conversion>
std::int32_t Store(std::uint32_t* result, Conversion conversion) {
  try {
    const std::uint32_t value = conversion();
    if (result) *result = value;
    return kConverted;
  } catch (const std::exception&) {
    return kOutOfRange;
  }
}

}  // namespace

double CONDUIT_CALL PalmDTToDateTime(std::uint32_t palmSeconds) { return conduit::PalmDTToDateTime(palmSeconds); }

// Day numbers up to 1462 give 0 and count as converted, while those past the 32-bit range, and
// NaN, give -1. For example, 1462.5 stores 43200.
std::int32_t CONDUIT_CALL DateTimeToPalmDT(double dayNumber, std::uint32_t* palmSeconds) {
  return Store(palmSeconds, [&] { return conduit::DateTimeToPalmDT(dayNumber); });
}

double CONDUIT_CALL UnixTimeToDateTime(std::uint32_t unixSeconds) { return conduit::UnixTimeToDateTime(unixSeconds); }

// Unlike the Palm conversion, this does not raise early dates to 0: 25568 is -86400 seconds and
// gives -1.
std::int32_t CONDUIT_CALL DateTimeToUnixTime(double dayNumber, std::uint32_t* unixSeconds) {
  return Store(unixSeconds, [&] { return conduit::DateTimeToUnixTime(dayNumber); });
}

// Adds the host's time zone bias in minutes. With a bias of -120, 25569.5 gives 43200 - 7200 =
// 36000.
std::int32_t CONDUIT_CALL DateTimeToUTCTime(double localDayNumber, std::uint32_t* utcSeconds) {
  return Store(utcSeconds, [&] { return conduit::DateTimeToUTCTime(localDayNumber); });
}

double CONDUIT_CALL UTCTimeToDateTime(std::uint32_t utcSeconds) { return conduit::UTCTimeToDateTime(utcSeconds); }

// Goes through the local day number. With a bias of 0, 2082844800 (1 January 1970) gives 0 and
// anything earlier gives -1.
std::int32_t CONDUIT_CALL PalmTimeToUTCTime(std::uint32_t palmSeconds, std::uint32_t* utcSeconds) {
  return Store(utcSeconds, [&] { return conduit::PalmTimeToUTCTime(palmSeconds); });
}

// Palm seconds start 2082844800 seconds earlier, so with a bias of 0 a UTC value above 2212122495
// no longer fits and gives -1.
std::int32_t CONDUIT_CALL UTCTimeToPalmDT(std::uint32_t utcSeconds, std::uint32_t* palmSeconds) {
  return Store(palmSeconds, [&] { return conduit::UTCTimeToPalmDT(utcSeconds); });
}

// The text is made before the buffer is touched, so a failure leaves the buffer as it was. A
// result not below size means the text was cut: with a size of 11 the buffer gets "2026-12-21" and
// the function returns 20.
std::int32_t CONDUIT_CALL DateTimeAsStr(double dayNumber, char* buffer, std::uint32_t size) {
  std::string text;
  try {
    text = conduit::DateTimeAsStr(dayNumber);
  } catch (const std::exception&) {
    return kOutOfRange;
  }
  if (buffer && size > 0) {
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.data(), std::min<std::size_t>(size - 1, text.size()));
  }
  return static_cast<std::int32_t>(text.size());
}

#ifndef _WIN32
// The underscore names of the entry points, which ventcond.def gives the DLL.
VENTCOND_API std::int32_t CONDUIT_CALL _OpenConduit(ConduitProgressCallback, ConduitSyncProperties*)
    __attribute__((alias("OpenConduit")));
// An alias needs its target defined in the same translation unit, so these declarations must stay
// with the functions they name.
VENTCOND_API std::int32_t CONDUIT_CALL _GetConduitName(char*, std::uint16_t) __attribute__((alias("GetConduitName")));
VENTCOND_API std::uint32_t CONDUIT_CALL _GetConduitVersion() __attribute__((alias("GetConduitVersion")));
VENTCOND_API std::int32_t CONDUIT_CALL _GetConduitInfo(std::int32_t, void*, void*, std::uint32_t*)
    __attribute__((alias("GetConduitInfo")));
#endif
