#pragma once
// The Palm Sync Manager calls a conduit makes (SYNC20.DLL on Windows,
// libsync20.so on Linux), declared here from what our conduit needs of them.
// Every call that reports a result returns a 32-bit code: 0 for success,
// kSyncErrNotFound when a database or record does not exist, another code
// for any other failure. On Windows the calls are __stdcall and exported
// under their plain names.
//
// The records passed to the calls are byte-packed.
#include <cstdint>

#ifdef _WIN32
#define SYNC_CALL __stdcall
#ifdef VENTARA_BUILDING_SYNC_MANAGER
#define SYNC_API extern "C"  // exported by sync20.def
#else
#define SYNC_API extern "C" __declspec(dllimport)
#endif
#else
#define SYNC_CALL
#define SYNC_API extern "C" __attribute__((visibility("default")))
#endif

using SyncConduitHandle = std::uint8_t;
using SyncDbHandle = std::uint8_t;  // 0 is never a handle

// Result codes.
inline constexpr std::int32_t kSyncErrNone = 0;
inline constexpr std::int32_t kSyncErrNotFound = 0x4003;         // no such database, record or index
inline constexpr std::int32_t kSyncErrBadArgument = 0x4101;      // a parameter or record member out of range
inline constexpr std::int32_t kSyncErrNotRegistered = 0x4102;    // no conduit registered
inline constexpr std::int32_t kSyncErrAlreadyRegistered = 0x4103;
inline constexpr std::int32_t kSyncErrBadHandle = 0x4104;        // conduit or database handle not in use
inline constexpr std::int32_t kSyncErrAlreadyOpen = 0x4105;      // the database is open already
inline constexpr std::int32_t kSyncErrTooManyOpen = 0x4106;
inline constexpr std::int32_t kSyncErrExists = 0x4107;           // creating a database that exists
inline constexpr std::int32_t kSyncErrAccess = 0x4108;           // database not opened for reading or writing
inline constexpr std::int32_t kSyncErrBufferTooSmall = 0x4109;   // recordLength tells the size needed
inline constexpr std::int32_t kSyncErrDatabaseFull = 0x410A;     // no record or unique ID left
inline constexpr std::int32_t kSyncErrCorrupt = 0x410B;          // the database file cannot be read
inline constexpr std::int32_t kSyncErrStorage = 0x410C;          // the handheld's files cannot be read or written
inline constexpr std::int32_t kSyncErrNoHandheld = 0x410D;       // no handheld connected

// SyncOpenDB modes.
inline constexpr std::uint8_t kSyncModeRead = 0x80;
inline constexpr std::uint8_t kSyncModeWrite = 0x40;
inline constexpr std::uint8_t kSyncModeExclusive = 0x20;
inline constexpr std::uint8_t kSyncModeShowSecret = 0x10;  // private records are listed too

// SyncCreateDbRecord flags.
inline constexpr std::uint32_t kSyncDbResource = 0x0001;  // refused: the handheld keeps record databases
inline constexpr std::uint32_t kSyncDbBackup = 0x0008;

// Record attributes (SyncRawRecord::attributes); the category is a member of its own.
inline constexpr std::uint8_t kSyncRecordDelete = 0x80;
inline constexpr std::uint8_t kSyncRecordDirty = 0x40;
inline constexpr std::uint8_t kSyncRecordBusy = 0x20;
inline constexpr std::uint8_t kSyncRecordSecret = 0x10;

inline constexpr std::uint32_t kSyncMaxRecordSize = 0xFFFF;
inline constexpr int kSyncUserNameSize = 64;

#pragma pack(push, 1)

struct SyncUserInfo {
  char name[kSyncUserNameSize];  // zero-terminated
  std::uint32_t nameLength;      // bytes before the terminating zero
};

struct SyncRawRecord {
  SyncDbHandle dbHandle;
  std::uint32_t recordId;      // unique ID; 0 in SyncWriteRec adds a new record
  std::uint16_t recordIndex;   // from 0
  std::uint8_t attributes;
  std::int16_t category;       // 0 to 15
  std::uint32_t recordLength;  // bytes of the record
  std::uint32_t bufferSize;    // bytes at buffer
  std::uint8_t* buffer;
  std::uint32_t reserved;
};

struct SyncCreateDbRecord {
  std::uint32_t creator;
  std::uint32_t flags;
  std::uint8_t card;
  char name[32];  // at most 31 bytes and a 0 byte
  std::uint32_t type;
  std::uint16_t version;
  SyncDbHandle dbHandle;  // set to the new database, left open for reading and writing
};

#pragma pack(pop)

SYNC_API std::int32_t SYNC_CALL SyncRegisterConduit(SyncConduitHandle* handle);
SYNC_API std::int32_t SYNC_CALL SyncUnRegisterConduit(SyncConduitHandle handle);
SYNC_API std::int32_t SYNC_CALL SyncReadUserID(SyncUserInfo* user);
SYNC_API std::int32_t SYNC_CALL SyncOpenDB(const char* name, std::int32_t card, SyncDbHandle* dbHandle,
                                           std::uint8_t mode);
SYNC_API std::int32_t SYNC_CALL SyncCreateDB(SyncCreateDbRecord* create);
SYNC_API std::int32_t SYNC_CALL SyncPurgeAllRecs(SyncDbHandle dbHandle);
// Uses dbHandle, recordIndex, bufferSize and buffer; fills recordId,
// attributes, category, recordLength and the buffer.
SYNC_API std::int32_t SYNC_CALL SyncReadRecordByIndex(SyncRawRecord* record);
// Uses dbHandle, recordId, attributes, category, recordLength, bufferSize and
// buffer; sets recordId (and recordIndex) to the record written.
SYNC_API std::int32_t SYNC_CALL SyncWriteRec(SyncRawRecord* record);
// Writes the database back to the handheld when it changed.
SYNC_API std::int32_t SYNC_CALL SyncCloseDB(SyncDbHandle dbHandle);
SYNC_API std::int32_t SYNC_CALL SyncYieldCycles(std::uint16_t maxMilliseconds);

SYNC_API std::uint16_t SYNC_CALL SyncHHToHostWord(std::uint16_t value);
SYNC_API std::uint32_t SYNC_CALL SyncHHToHostDWord(std::uint32_t value);
SYNC_API std::uint16_t SYNC_CALL SyncHostToHHWord(std::uint16_t value);
SYNC_API std::uint32_t SYNC_CALL SyncHostToHHDWord(std::uint32_t value);
