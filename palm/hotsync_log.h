#pragma once
// The HotSync log call a conduit makes (HSLOG20.DLL on Windows, libhslog20.so
// on Linux). The entry goes to the HotSync log of the handheld's user
// (hotsync_log_file.h). On Windows the call is __stdcall and exported under
// its plain name.
#include <cstdint>

#ifdef _WIN32
#define HSLOG_CALL __stdcall
#ifdef VENTARA_BUILDING_HOTSYNC_LOG
#define HSLOG_API extern "C"  // exported by hslog20.def
#else
#define HSLOG_API extern "C" __declspec(dllimport)
#endif
#else
#define HSLOG_CALL
#define HSLOG_API extern "C" __attribute__((visibility("default")))
#endif

// Activity codes of the entries our conduit writes; any other value is kept as given.
inline constexpr std::int32_t kLogActivityOk = 20;
inline constexpr std::int32_t kLogActivityError = 21;

// Results of LogAddEntry.
inline constexpr std::int32_t kLogOk = 0;
inline constexpr std::int32_t kLogBadArgument = 1;
inline constexpr std::int32_t kLogNoHandheld = 2;
inline constexpr std::int32_t kLogWriteFailed = 3;

// text: zero-terminated, ANSI code page; timeStamp: non-zero to stamp the
// entry with the current local time.
HSLOG_API std::int32_t HSLOG_CALL LogAddEntry(const char* text, std::int32_t activity, std::int32_t timeStamp);
