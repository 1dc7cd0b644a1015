#pragma once
// One call of OpenConduit: a whole sync run of the HotSync user's ten
// handheld databases.
//
//   1  SyncRegisterConduit; a failure returns its code, and nothing else
//      happens (no log entry, no file touched)
//   2  the run's date formatting
//   3  the user name from SyncReadUserID, "Unknown" when there is none
//   4  the data module for that user (settings file, folders), in `dm`
//   5  upload phase
//   6  close the tables, point them at the download folder
//   7  download phase
//   8  "Finishing...", the data module freed, log entry "'Ventara' Ok."
//   9  clean-up, also after a failure: a database still open is closed,
//      the data module freed, SyncUnRegisterConduit
//
// A failure in steps 2 to 8 ends the run with one error entry in the
// HotSync log (the failure's text, or "Unknown Exception") and the result
// -1. Nothing escapes: the caller is the HotSync Manager.
//
// The owner window the run might give message boxes is left out: the
// conduit shows no window.
#include <cstdint>

#include "conduit/data_module.h"
#include "palm/conduit_entry.h"

namespace conduit {

inline constexpr char kUnknownUser[] = "Unknown";
inline constexpr char kSuccessEntry[] = "'Ventara' Ok.";
inline constexpr char kUnknownFailureEntry[] = "Unknown Exception";

// 0 after a successful run, -1 after a logged failure, or the code of a
// refused registration. `dm` holds the data module while the run has one.
std::int32_t RunSync(ConduitProgressCallback progress, Tdm*& dm) noexcept;

}  // namespace conduit
