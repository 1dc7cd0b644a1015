// The exported Sync Manager calls: each counts its use for fault injection,
// then lets the session do the work. No exception leaves the library.
#include "palm/sync_manager.h"

#include <bit>
#include <exception>

#include "palm/pdb_format.h"
#include "palm/sync_session.h"

namespace {

// All calls share this one session, built on first use. Guarded calls this inside its try block,
// so an exception from the constructor also becomes a result code, and the next call tries to
// build the session again.
palm::SyncSession& Session() {
  static palm::SyncSession session;
  return session;
}

template <typename Work>
std::int32_t Guarded(Work&& work) {
  try {
    return work(Session());
  } catch (const palm::EPdbCorrupt& e) {
    // The handlers below answer kSyncErrStorage, so corruption has to be caught ahead of them to
    // keep its own code.
    palm::ReportSyncProblem(e.what());
    return kSyncErrCorrupt;
  } catch (const std::exception& e) {
    palm::ReportSyncProblem(e.what());
    return kSyncErrStorage;
  } catch (...) {
    palm::ReportSyncProblem("unexpected failure");
    return kSyncErrStorage;
  }
}

// Asks for an injected fault before doing the work: when there is one, its code is returned and
// the work never runs. The name has to be spelled as in kSyncCallNames for a rule to reach the
// call. Both steps run under Guarded, so an exception from either becomes a code.
template <typename Work>
std::int32_t Call(const char* name, Work&& work) {
  return Guarded([&](palm::SyncSession& session) {
    if (std::optional<std::int32_t> code = session.InjectedFault(name)) return *code;
    return work(session);
  });
}

// Reversing bytes undoes itself, so one function serves both directions. T must be an unsigned
// type of 2 or 4 bytes; any size other than 2 takes the 4-byte path.
template <typename T>
T HandheldOrder(T value) {
  if constexpr (std::endian::native == std::endian::big) return value;
  // 0x1234 gives 0x12 | 0x123400 in the wider type, and the cast keeps the low 16 bits, 0x3412.
  if constexpr (sizeof(T) == 2) return static_cast<T>((value >> 8) | (value << 8));
  // Each byte moves to its mirrored place: 0x11223344 becomes 0x44332211.
  return static_cast<T>((value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24));
}

}  // namespace

// Goes through Guarded directly, so unlike the other session calls it makes no InjectedFault
// lookup here before Register runs.
SYNC_API std::int32_t SYNC_CALL SyncRegisterConduit(SyncConduitHandle* handle) {
  return Guarded([&](palm::SyncSession& s) { return s.Register(handle); });
}

SYNC_API std::int32_t SYNC_CALL SyncUnRegisterConduit(SyncConduitHandle handle) {
  return Call("SyncUnRegisterConduit", [&](palm::SyncSession& s) { return s.UnRegister(handle); });
}

SYNC_API std::int32_t SYNC_CALL SyncReadUserID(SyncUserInfo* user) {
  return Call("SyncReadUserID", [&](palm::SyncSession& s) { return s.ReadUserId(user); });
}

SYNC_API std::int32_t SYNC_CALL SyncOpenDB(const char* name, std::int32_t card, SyncDbHandle* dbHandle,
                                           std::uint8_t mode) {
  return Call("SyncOpenDB", [&](palm::SyncSession& s) { return s.OpenDb(name, card, dbHandle, mode); });
}

SYNC_API std::int32_t SYNC_CALL SyncCreateDB(SyncCreateDbRecord* create) {
  return Call("SyncCreateDB", [&](palm::SyncSession& s) { return s.CreateDb(create); });
}

SYNC_API std::int32_t SYNC_CALL SyncPurgeAllRecs(SyncDbHandle dbHandle) {
  return Call("SyncPurgeAllRecs", [&](palm::SyncSession& s) { return s.PurgeAllRecords(dbHandle); });
}

SYNC_API std::int32_t SYNC_CALL SyncReadRecordByIndex(SyncRawRecord* record) {
  return Call("SyncReadRecordByIndex", [&](palm::SyncSession& s) { return s.ReadRecordByIndex(record); });
}

SYNC_API std::int32_t SYNC_CALL SyncWriteRec(SyncRawRecord* record) {
  return Call("SyncWriteRec", [&](palm::SyncSession& s) { return s.WriteRecord(record); });
}

SYNC_API std::int32_t SYNC_CALL SyncCloseDB(SyncDbHandle dbHandle) {
  return Call("SyncCloseDB", [&](palm::SyncSession& s) { return s.CloseDb(dbHandle); });
}

// The time limit is ignored, but the call still goes through Call, so a fault rule can make it
// fail.
SYNC_API std::int32_t SYNC_CALL SyncYieldCycles(std::uint16_t /*maxMilliseconds*/) {
  // The stand-in has no window of its own to keep alive.
  return Call("SyncYieldCycles", [&](palm::SyncSession& s) { return s.YieldCycles(); });
}

// The four conversions touch neither the session nor the fault rules, so they work before a
// conduit is registered and have no failure to report.
SYNC_API std::uint16_t SYNC_CALL SyncHHToHostWord(std::uint16_t value) { return HandheldOrder(value); }
SYNC_API std::uint32_t SYNC_CALL SyncHHToHostDWord(std::uint32_t value) { return HandheldOrder(value); }
SYNC_API std::uint16_t SYNC_CALL SyncHostToHHWord(std::uint16_t value) { return HandheldOrder(value); }
SYNC_API std::uint32_t SYNC_CALL SyncHostToHHDWord(std::uint32_t value) { return HandheldOrder(value); }
