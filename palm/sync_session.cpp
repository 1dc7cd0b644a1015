#include "palm/sync_session.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "palm/palm_clock.h"
#include "palm/pdb_file.h"
#include "palm/sync_call_names.h"
#include "platform/environment.h"
#include "platform/file.h"

namespace palm {

namespace {

// OpenDb refuses a mode with any bit outside this set, so a new mode flag has to be added here
// too.
constexpr std::uint8_t kKnownModes = kSyncModeRead | kSyncModeWrite | kSyncModeExclusive | kSyncModeShowSecret;

std::int32_t BadArgument(const std::string& why) {
  ReportSyncProblem(why);
  return kSyncErrBadArgument;
}

bool Visible(const PdbRecordView& record, std::uint8_t mode) {
  return (mode & kSyncModeShowSecret) || !(record.attributes & kRecordSecret);
}

std::uint32_t HighestId(const PdbDatabase& database, const RecordStore& records) {
  std::uint32_t highest = database.uniqueIdSeed;
  for (std::size_t i = 0; i < records.Count(); ++i) highest = std::max(highest, records.At(i).uniqueId);
  return highest;
}

// The database in the file and its records; the database has none of its
// own. The file is read into `room`.
PdbDatabase ReadDatabase(const std::string& path, RecordStore& records, std::vector<unsigned char> room) {
  std::vector<unsigned char> bytes = std::move(room);
  std::vector<PdbRecordView> views;
  PdbDatabase database = ReadPdbFile(path, bytes, views);
  records.Adopt(std::move(bytes), std::move(views));
  return database;
}

}  // namespace

void ReportSyncProblem(const std::string& message) {
  std::fprintf(stderr, "Sync Manager: %s\n", message.c_str());
  std::fflush(stderr);
}

std::int32_t SyncSession::Register(SyncConduitHandle* handle) {
  if (!handle) return BadArgument("SyncRegisterConduit was given no place for the handle");
  if (registered_) return kSyncErrAlreadyRegistered;

  std::optional<std::string> folder = platform::GetEnvironment(kHandheldVariable);
  if (!folder || folder->empty()) {
    ReportSyncProblem(std::string("no handheld: the variable ") + kHandheldVariable + " names none");
    return kSyncErrNoHandheld;
  }
  HandheldImage image(*folder);
  if (!image.Exists()) {
    ReportSyncProblem("no handheld: the folder \"" + *folder + "\" does not exist");
    return kSyncErrNoHandheld;
  }
  try {
    faults_.Reset(platform::ParseFaultRules(platform::GetEnvironment(kSyncFailVariable).value_or(""), kSyncCallNames));
  } catch (const platform::EFaultRule& e) {
    faults_.Reset();
    return BadArgument(e.what());
  }
  // Registration is a use like any other: a rule may refuse it.
  if (std::optional<std::int32_t> code = InjectedFault("SyncRegisterConduit")) return *code;

  image_ = std::move(image);
  registered_ = true;
  *handle = kConduitHandle;
  return kSyncErrNone;
}

std::int32_t SyncSession::UnRegister(SyncConduitHandle handle) {
  if (!registered_) return kSyncErrNotRegistered;
  if (handle != kConduitHandle) return kSyncErrBadHandle;
  std::int32_t result = kSyncErrNone;
  for (auto& [id, open] : open_) {
    try {
      WriteBack(open);
    } catch (const Exception& e) {
      ReportSyncProblem(e.what());
      result = kSyncErrStorage;
    }
  }
  open_.clear();
  spareBytes_ = {};  // the room goes with the session
  writeRoom_ = {};
  registered_ = false;
  return result;
}

std::int32_t SyncSession::ReadUserId(SyncUserInfo* user) {
  if (!registered_) return kSyncErrNotRegistered;
  if (!user) return BadArgument("SyncReadUserID was given no user record");
  std::string name = image_.ReadUserName();
  // Leaves room for the closing 0 byte; a longer name is cut, and nameLength gives the cut length
  // without that byte.
  name.resize(std::min<std::size_t>(name.size(), kSyncUserNameSize - 1));
  std::memset(user->name, 0, sizeof user->name);
  std::memcpy(user->name, name.data(), name.size());
  user->nameLength = static_cast<std::uint32_t>(name.size());
  return kSyncErrNone;
}

// Records the conduit may see, counted from 0; nullptr past the last one.
const PdbRecordView* SyncSession::RecordAtIndex(OpenDatabase& open, std::uint16_t index) {
  if (!open.visibleKnown) {
    open.visible.clear();
    for (std::size_t i = 0; i < open.records.Count(); ++i)
      if (Visible(open.records.At(i), open.mode)) open.visible.push_back(i);
    open.visibleKnown = true;
  }
  return index < open.visible.size() ? &open.records.At(open.visible[index]) : nullptr;
}

void SyncSession::MarkChanged(OpenDatabase& open) {
  open.changed = true;
  open.visibleKnown = false;
}

SyncSession::OpenDatabase* SyncSession::Find(SyncDbHandle handle) {
  auto at = open_.find(handle);
  return at == open_.end() ? nullptr : &at->second;
}

std::int32_t SyncSession::Admit(const std::string& path, PdbDatabase database, RecordStore records,
                                std::uint8_t mode, bool changed, SyncDbHandle* handle) {
  if (open_.size() >= kMaxOpenDatabases) return kSyncErrTooManyOpen;
  SyncDbHandle id = 1;
  while (open_.count(id)) ++id;
  OpenDatabase open;
  open.path = path;
  open.highestId = HighestId(database, records);
  open.database = std::move(database);
  open.records = std::move(records);
  open.mode = mode;
  open.changed = changed;
  open_.emplace(id, std::move(open));
  *handle = id;
  return kSyncErrNone;
}

std::int32_t SyncSession::OpenDb(const char* name, std::int32_t card, SyncDbHandle* handle, std::uint8_t mode) {
  if (!registered_) return kSyncErrNotRegistered;
  if (!name || !handle) return BadArgument("SyncOpenDB was given no name or no place for the handle");
  std::string problem = DatabaseNameProblem(name);
  if (!problem.empty()) return BadArgument("SyncOpenDB(\"" + std::string(name) + "\"): " + problem);
  if (card != 0) return BadArgument("SyncOpenDB: the handheld has only card 0, not card " + std::to_string(card));
  if ((mode & ~kKnownModes) || !(mode & (kSyncModeRead | kSyncModeWrite)))
    return BadArgument("SyncOpenDB: mode " + std::to_string(mode) + " is not a read or write mode");
  for (const auto& [id, open] : open_)
    if (open.database.name == name) return kSyncErrAlreadyOpen;

  const std::string path = image_.DatabasePath(name);
  if (!platform::FileExists(path)) return kSyncErrNotFound;
  RecordStore records;
  PdbDatabase database = ReadDatabase(path, records, std::exchange(spareBytes_, {}));
  if (database.name != name) {
    // A file system that ignores case finds "trvk_x.pdb" for "TRvk_x": still another database.
    bool sameLetters = std::equal(database.name.begin(), database.name.end(), name, name + std::strlen(name),
                                  [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    if (sameLetters && database.name.size() == std::strlen(name)) return kSyncErrNotFound;
    ReportSyncProblem(path + " holds the database \"" + database.name + "\", not \"" + name + "\"");
    return kSyncErrCorrupt;
  }
  return Admit(path, std::move(database), std::move(records), mode, false, handle);
}

std::int32_t SyncSession::CreateDb(SyncCreateDbRecord* create) {
  if (!registered_) return kSyncErrNotRegistered;
  if (!create) return BadArgument("SyncCreateDB was given no creation record");
  const char* end = std::find(create->name, create->name + sizeof create->name, '\0');
  if (end == create->name + sizeof create->name) return BadArgument("SyncCreateDB: the name has no 0 byte in 32");
  const std::string name(static_cast<const char*>(create->name), end);
  std::string problem = DatabaseNameProblem(name);
  if (!problem.empty()) return BadArgument("SyncCreateDB(\"" + name + "\"): " + problem);
  if (create->card != 0)
    return BadArgument("SyncCreateDB: the handheld has only card 0, not card " + std::to_string(create->card));
  if (create->flags & kSyncDbResource) return BadArgument("SyncCreateDB: the handheld keeps record databases only");
  if (create->flags & ~kSyncDbBackup)
    return BadArgument("SyncCreateDB: unknown flags " + std::to_string(create->flags));

  for (const auto& [id, open] : open_)
    if (open.database.name == name) return kSyncErrExists;
  const std::string path = image_.DatabasePath(name);
  if (platform::FileExists(path)) return kSyncErrExists;

  PdbDatabase database;
  database.name = name;
  database.attributes = (create->flags & kSyncDbBackup) ? kPdbBackup : 0;
  database.version = create->version;
  database.creationDate = database.modificationDate = PalmSecondsNow();
  database.type = create->type;
  database.creator = create->creator;
  return Admit(path, std::move(database), RecordStore(), kSyncModeRead | kSyncModeWrite | kSyncModeShowSecret, true,
               &create->dbHandle);
}

std::int32_t SyncSession::PurgeAllRecords(SyncDbHandle handle) {
  if (!registered_) return kSyncErrNotRegistered;
  OpenDatabase* open = Find(handle);
  if (!open) return kSyncErrBadHandle;
  if (!(open->mode & kSyncModeWrite)) return kSyncErrAccess;
  Recycle(open->records.Clear());
  MarkChanged(*open);
  return kSyncErrNone;
}

std::int32_t SyncSession::ReadRecordByIndex(SyncRawRecord* record) {
  if (!registered_) return kSyncErrNotRegistered;
  if (!record) return BadArgument("SyncReadRecordByIndex was given no record");
  if (record->reserved != 0) return BadArgument("SyncReadRecordByIndex: the reserved member is not 0");
  OpenDatabase* open = Find(record->dbHandle);
  if (!open) return kSyncErrBadHandle;
  if (!(open->mode & kSyncModeRead)) return kSyncErrAccess;
  const PdbRecordView* found = RecordAtIndex(*open, record->recordIndex);
  if (!found) return kSyncErrNotFound;

  const std::span<const unsigned char> data = found->data;
  const auto size = static_cast<std::uint32_t>(data.size());
  record->recordLength = size;
  if (record->bufferSize < size) return kSyncErrBufferTooSmall;
  if (size > 0 && !record->buffer) return BadArgument("SyncReadRecordByIndex was given no buffer");
  std::copy(data.begin(), data.end(), record->buffer);
  record->recordId = found->uniqueId;
  record->attributes = found->attributes & ~kRecordCategoryMask;
  record->category = found->attributes & kRecordCategoryMask;
  return kSyncErrNone;
}

std::int32_t SyncSession::WriteRecord(SyncRawRecord* record) {
  if (!registered_) return kSyncErrNotRegistered;
  if (!record) return BadArgument("SyncWriteRec was given no record");
  if (record->reserved != 0) return BadArgument("SyncWriteRec: the reserved member is not 0");
  OpenDatabase* open = Find(record->dbHandle);
  if (!open) return kSyncErrBadHandle;
  if (!(open->mode & kSyncModeWrite)) return kSyncErrAccess;
  if (record->attributes & kRecordCategoryMask)
    return BadArgument("SyncWriteRec: attributes " + std::to_string(record->attributes) + " hold category bits");
  if (record->category < 0 || record->category > kRecordCategoryMask)
    return BadArgument("SyncWriteRec: category " + std::to_string(record->category) + " is not 0 to 15");
  if (record->recordLength > record->bufferSize)
    return BadArgument("SyncWriteRec: record length " + std::to_string(record->recordLength) +
                       " is larger than the buffer size " + std::to_string(record->bufferSize));
  if (record->recordLength > kSyncMaxRecordSize)
    return BadArgument("SyncWriteRec: record length " + std::to_string(record->recordLength) + " is too large");
  if (record->recordLength > 0 && !record->buffer) return BadArgument("SyncWriteRec was given no buffer");

  RecordStore& records = open->records;
  PdbRecordView* target = nullptr;
  if (record->recordId == 0) {
    if (open->highestId >= kPdbMaxUniqueId || records.Count() >= kPdbMaxRecords) return kSyncErrDatabaseFull;
    std::uint32_t id = ++open->highestId;
    open->database.uniqueIdSeed = id;
    target = &records.Add(id);
  } else {
    target = records.Find(record->recordId);
    if (!target) return kSyncErrNotFound;
  }
  target->attributes = static_cast<std::uint8_t>(record->attributes | record->category);
  records.SetData(*target, std::span<const unsigned char>(record->buffer, record->recordLength));
  record->recordId = target->uniqueId;
  record->recordIndex = static_cast<std::uint16_t>(records.IndexOf(*target));
  MarkChanged(*open);
  return kSyncErrNone;
}

void SyncSession::WriteBack(OpenDatabase& open) {
  if (!open.changed) return;
  // A failed write leaves the database as it was, so that another try
  // stores the same.
  PdbDatabase& stored = open.database;
  const std::uint32_t date = stored.modificationDate, number = stored.modificationNumber;
  stored.modificationDate = PalmSecondsNow();
  ++stored.modificationNumber;
  try {
    WritePdbFile(open.path, stored, open.records.Views(), writeRoom_);
  } catch (...) {
    stored.modificationDate = date;
    stored.modificationNumber = number;
    throw;
  }
  open.changed = false;
}

std::int32_t SyncSession::CloseDb(SyncDbHandle handle) {
  if (!registered_) return kSyncErrNotRegistered;
  OpenDatabase* open = Find(handle);
  if (!open) return kSyncErrBadHandle;
  WriteBack(*open);  // a failure keeps it open, so that unregistering tries again
  Recycle(open->records.Clear());
  open_.erase(handle);
  return kSyncErrNone;
}

void SyncSession::Recycle(std::vector<unsigned char> bytes) {
  if (bytes.capacity() > spareBytes_.capacity()) spareBytes_ = std::move(bytes);
}

// There is nothing to yield to here, so only the registration is checked.
std::int32_t SyncSession::YieldCycles() { return registered_ ? kSyncErrNone : kSyncErrNotRegistered; }

}  // namespace palm
