#pragma once
// What the conduit library exports, for the HotSync Manager and for anyone
// who wants the date conversions. All are plain C functions, __cdecl on
// Windows like the HotSync entry points (palm/conduit_entry.h). The four
// entry points are exported under their plain names and again with a
// leading underscore; `dm` and the date conversions under their names.
//
// The conversions that can meet a value out of range report it instead of
// raising: they return 0 and store the result, or return -1 and store
// nothing. Nothing raised inside the library crosses these functions.
#include <cstdint>

#include "palm/conduit_entry.h"

#ifdef _WIN32
#define VENTCOND_API extern "C"  // exported by ventcond.def
#else
#define VENTCOND_API extern "C" __attribute__((visibility("default")))
#endif

namespace conduit {
class Tdm;
}

// The data module while a sync run has one, else null.
VENTCOND_API conduit::Tdm* dm;

VENTCOND_API std::int32_t CONDUIT_CALL OpenConduit(ConduitProgressCallback progress,
                                                   ConduitSyncProperties* properties);
VENTCOND_API std::int32_t CONDUIT_CALL GetConduitName(char* buffer, std::uint16_t size);
VENTCOND_API std::uint32_t CONDUIT_CALL GetConduitVersion();
VENTCOND_API std::int32_t CONDUIT_CALL GetConduitInfo(std::int32_t infoType, void* input, void* output,
                                                      std::uint32_t* outputSize);

// Day numbers count days since 30 December 1899; PalmDT seconds since
// 1 January 1904, Unix and UTC seconds since 1 January 1970.
VENTCOND_API double CONDUIT_CALL PalmDTToDateTime(std::uint32_t palmSeconds);
VENTCOND_API std::int32_t CONDUIT_CALL DateTimeToPalmDT(double dayNumber, std::uint32_t* palmSeconds);
VENTCOND_API double CONDUIT_CALL UnixTimeToDateTime(std::uint32_t unixSeconds);
VENTCOND_API std::int32_t CONDUIT_CALL DateTimeToUnixTime(double dayNumber, std::uint32_t* unixSeconds);
VENTCOND_API std::int32_t CONDUIT_CALL DateTimeToUTCTime(double localDayNumber, std::uint32_t* utcSeconds);
VENTCOND_API double CONDUIT_CALL UTCTimeToDateTime(std::uint32_t utcSeconds);
VENTCOND_API std::int32_t CONDUIT_CALL PalmTimeToUTCTime(std::uint32_t palmSeconds, std::uint32_t* utcSeconds);
VENTCOND_API std::int32_t CONDUIT_CALL UTCTimeToPalmDT(std::uint32_t utcSeconds, std::uint32_t* palmSeconds);
// "2026-12-21 16:26:07 ": fills `buffer` as GetConduitName does (at most
// size - 1 bytes and a 0 byte; nothing for a size of 0) and returns the
// text's full length, or -1 for a day number outside the years 1 to 9999.
VENTCOND_API std::int32_t CONDUIT_CALL DateTimeAsStr(double dayNumber, char* buffer, std::uint32_t size);
