#pragma once
// The entry points a conduit library exports for the HotSync Manager, as
// the HotSync Manager stand-in calls them. They are looked up by their plain
// names and, failing that, with a leading underscore. On Windows they and the
// progress callback are __cdecl.
#include <cstdint>

#ifdef _WIN32
#define CONDUIT_CALL __cdecl
#else
#define CONDUIT_CALL
#endif

// Shows a 0-terminated text (ANSI code page) in the HotSync progress window.
using ConduitProgressCallback = std::int32_t(CONDUIT_CALL*)(const char* text);

#pragma pack(push, 1)

// What HotSync tells a conduit about the run. Our conduit reads none of it.
struct ConduitSyncProperties {
  std::int32_t syncType;           // kConduitSyncFast or kConduitSyncSlow
  char userName[64];               // zero-terminated HotSync user name
  char handheldFolder[260];        // the simulated handheld's folder
  std::uint32_t reserved[8];
};

// The input of GetConduitInfo with kConduitInfoName.
struct ConduitInfoInput {
  std::uint32_t structVersion;  // kConduitInfoInputVersion
  std::uint32_t structSize;     // sizeof(ConduitInfoInput)
  std::uint32_t reserved[18];
};

#pragma pack(pop)

static_assert(sizeof(ConduitInfoInput) == 80);

inline constexpr std::int32_t kConduitSyncFast = 0;
inline constexpr std::int32_t kConduitSyncSlow = 1;

inline constexpr std::uint32_t kConduitInfoInputVersion = 1;

// Info types of GetConduitInfo: 0 gives the name (zero-terminated, with a
// ConduitInfoInput), 1 and 2 a 32-bit value each.
inline constexpr std::int32_t kConduitInfoName = 0;
inline constexpr std::int32_t kConduitInfoLastType = 2;

using OpenConduitFunction = std::int32_t(CONDUIT_CALL*)(ConduitProgressCallback progress,
                                                       ConduitSyncProperties* properties);
using GetConduitNameFunction = std::int32_t(CONDUIT_CALL*)(char* buffer, std::uint16_t size);
using GetConduitVersionFunction = std::uint32_t(CONDUIT_CALL*)();
using GetConduitInfoFunction = std::int32_t(CONDUIT_CALL*)(std::int32_t infoType, void* input, void* output,
                                                          std::uint32_t* outputSize);
