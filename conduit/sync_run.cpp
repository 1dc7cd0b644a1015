/*
 * Carries one sync from registering the conduit to unregistering it. RunSync makes a SyncRun in an
 * inner block, and Synchronise takes the data module through the upload and then the download.
 * Both phases share that module, the open database and one record buffer. An exception from either
 * becomes a log entry and the result -1.
 */
#include "conduit/sync_run.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>

#include "conduit/conduit_settings.h"
#include "conduit/download.h"
#include "conduit/format_settings.h"
#include "conduit/open_database.h"
#include "conduit/progress.h"
#include "conduit/record_layout.h"
#include "conduit/upload.h"
#include "palm/hotsync_log.h"
#include "palm/sync_manager.h"

namespace conduit {
namespace {

constexpr std::int32_t kTimeStamped = 1;

std::string HotSyncUserName() {
  SyncUserInfo user{};
  if (SyncReadUserID(&user) != kSyncErrNone || user.nameLength == 0) return kUnknownUser;
  // The reported length is capped at the array, so a larger one cannot read past it.
  std::string name(user.name, std::min<std::size_t>(user.nameLength, sizeof user.name));
  return name.empty() ? kUnknownUser : name;
}

class SyncRun {
public:
  SyncRun(ConduitProgressCallback progress, Tdm*& dm) : progress_(progress), dm_(dm) {}
  ~SyncRun() { CleanUp(); }

  // Steps 2 to 8.
  void Synchronise() {
    const UploadFormat format = RunFormatSettings();
    const std::string user = HotSyncUserName();
    module_ = std::make_unique<Tdm>(user, ReadConduitSettings());
    dm_ = module_.get();

    UploadPhase(*module_, open_, progress_, format, buffer_.data());
    module_->CloseTables();
    module_->PointAtDownloadFolder();
    DownloadPhase(*module_, open_, progress_, buffer_.data());

    progress_.Show("Finishing...");
    FreeDataModule();
    // Logged last, so a failure in an earlier step leaves no success entry.
    LogAddEntry(kSuccessEntry, kLogActivityOk, kTimeStamped);
  }

  void LogFailure(const char* text) {
    SyncYieldCycles(1);
    LogAddEntry(text, kLogActivityError, kTimeStamped);
  }

private:
  void FreeDataModule() noexcept {
    // Cleared first, so the caller's pointer does not refer to a module being destroyed.
    dm_ = nullptr;
    module_.reset();  // closes what a failure left open, keeping the rows posted
  }

  void CleanUp() noexcept {
    // The database is closed first, while the module still exists. After a successful run the
    // module is already freed, and freeing it again does nothing.
    open_.CloseQuietly();
    FreeDataModule();
  }

  Progress progress_;
  Tdm*& dm_;
  std::unique_ptr<Tdm> module_;
  OpenDatabase open_;
  std::array<unsigned char, kRecordBufferSize> buffer_{};  // one for the whole run, never cleared
};

}  // namespace

std::int32_t RunSync(ConduitProgressCallback progress, Tdm*& dm) noexcept {
  SyncConduitHandle conduit = 0;
  if (const std::int32_t code = SyncRegisterConduit(&conduit)) return code;

  std::int32_t result = 0;
  {
    SyncRun run(progress, dm);  // its end is the clean-up, after the log entry
    try {
      run.Synchronise();
    } catch (const std::exception& failure) {
      run.LogFailure(failure.what());
      result = -1;
    } catch (...) {
      LogAddEntry(kUnknownFailureEntry, kLogActivityError, kTimeStamped);
      result = -1;
    }
  }
  // Comes after the block, so a database left open is closed while the conduit is still
  // registered.
  SyncUnRegisterConduit(conduit);
  return result;
}

}  // namespace conduit
