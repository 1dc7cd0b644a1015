// The table's updates: appends, edits and batches, and how records reach
// the file. A burst of records goes out in one write with its end byte,
// then one small header write, so that the file ends in whole records and
// its count stays in step with them whenever a crash comes; a write that
// fails cuts the file back to its last whole record.
#include <cstring>

#include "tables/table.h"

namespace tables {
namespace {

// Appends reach the file in blocks of this size.
constexpr std::size_t kBlockSize = 1 << 20;

}  // namespace

void Table::DropLastPending() {
  pending_.erase(pending_.end() - static_cast<std::ptrdiff_t>(header_.recordLength), pending_.end());
}

void Table::MoveCurrentOutOfPending() {
  const std::size_t length = header_.recordLength;
  if (buildingInPending_) {
    // Not posted yet: it is no part of the burst.
    record_.assign(pending_.end() - static_cast<std::ptrdiff_t>(length), pending_.end());
    DropLastPending();
    buildingInPending_ = false;
    building_ = record_.data();
    current_ = record_.data();
  } else if (current_ >= pending_.data() && current_ < pending_.data() + pending_.size()) {
    record_.assign(current_, current_ + length);
    current_ = record_.data();
  }
}

void Table::FlushPending() {
  MoveCurrentOutOfPending();
  if (pending_.empty()) return;
  const std::uint32_t records = pendingRecords_;
  pendingRecords_ = 0;
  try {
    AppendToFile(pending_);
  } catch (...) {
    // Those records are not in the file, and its header must not count
    // them; they stay waiting, so that the next flush (at the latest the
    // close) tries them again and nothing posted is given up early.
    pendingRecords_ = records;
    header_.recordCount -= records;
    try {
      WriteHeaderNow();
    } catch (...) {
      // The first failure is the one to report.
    }
    header_.recordCount += records;
    headerBehind_ = true;
    throw;
  }
  pending_.clear();
  // One small write per burst keeps the count in step with the file.
  WriteHeaderNow();
}

void Table::WriteHeaderNow() {
  StampToday(header_);
  char head[kHeaderSize];
  WriteHeader(header_, head);
  file_.WriteAt(0, head, kHeaderSize);
  headerBehind_ = false;
}

void Table::AppendToFile(std::vector<char>& records) {
  // The records and a new end byte in one write: whenever a crash comes,
  // the file ends in whole records or in the end byte.
  records.push_back(kEndOfFile);
  try {
    file_.WriteAt(dataEnd_, records.data(), records.size());
  } catch (...) {
    records.pop_back();
    CutBackAfterFailedWrite();
    throw;
  }
  records.pop_back();
  dataEnd_ += records.size();
  if (fileSize_ < dataEnd_ + 1) fileSize_ = dataEnd_ + 1;
  if (fileSize_ > dataEnd_ + 1) {
    // A torn record found at Open was longer than what went over it.
    file_.Truncate(dataEnd_ + 1);
    fileSize_ = dataEnd_ + 1;
  }
  tornTail_ = 0;
}

void Table::CutBackAfterFailedWrite() {
  // Part of the write may have reached the file (a full disk takes what
  // fits). Cutting first frees that room, so that the end byte, which goes
  // where the old one was, finds it.
  try {
    file_.Truncate(dataEnd_ + 1);
    fileSize_ = dataEnd_ + 1;
    file_.WriteAt(dataEnd_, &kEndOfFile, 1);
  } catch (...) {
    // Not even the end byte fits: the file ends after its last whole record.
    try {
      file_.Truncate(dataEnd_);
      fileSize_ = dataEnd_;
    } catch (...) {
      // The failure of the write itself is what the caller reports.
    }
  }
  windowSize_ = 0;
}

void Table::BeginBatch() {
  RequireActive();
  batch_ = true;
}

void Table::CommitBatch() {
  if (!Active()) return;
  FlushPending();
  batch_ = false;
}

void Table::ForgetWindowPastEnd() {
  // Bytes from the end byte on are about to change; never serve them stale.
  if (windowStart_ + windowSize_ > dataEnd_)
    windowSize_ = dataEnd_ > windowStart_ ? static_cast<std::size_t>(dataEnd_ - windowStart_) : 0;
}

void Table::FinishUpdate() {
  if (state_ == State::Append || state_ == State::Edit) Post();
}

void Table::Append() {
  RequireActive();
  FinishUpdate();
  const std::size_t length = header_.recordLength;
  if (batch_) {
    // Built where it will be written from: posting it copies nothing. Room
    // for a whole block, the record that passes it and the end byte, so
    // that pending_ never moves under a record pointed into it.
    const std::size_t room = kBlockSize + length + 1;
    if (pending_.capacity() < room) {
      MoveCurrentOutOfPending();
      pending_.reserve(room);
    }
    pending_.insert(pending_.end(), length, ' ');
    building_ = pending_.data() + (pending_.size() - length);
    buildingInPending_ = true;
  } else {
    record_.assign(length, ' ');
    record_.reserve(length + 1);  // room for the end byte it is written with
    building_ = record_.data();
  }
  current_ = building_;
  blankFields_ = ~std::uint64_t{0};
  state_ = State::Append;
}

void Table::Edit() {
  RequireActive();
  FinishUpdate();
  if (eof_) throw ETableError("Cannot edit: there is no current record");
  // A record just posted from record_ is there already.
  if (current_ != record_.data()) record_.assign(current_, current_ + header_.recordLength);
  current_ = record_.data();
  building_ = record_.data();
  blankFields_ = 0;
  state_ = State::Edit;
}

void Table::Post() {
  if (state_ == State::Append) {
    if (header_.recordCount == 0xFFFFFFFFu) throw ETableError("The table cannot hold more records");
    ForgetWindowPastEnd();
    if (batch_) {
      const std::size_t length = header_.recordLength;
      // A record built in pending_ is there already.
      if (buildingInPending_)
        buildingInPending_ = false;
      else
        pending_.insert(pending_.end(), record_.begin(), record_.end());
      position_ = dataEnd_ + pending_.size() - length;
      current_ = pending_.data() + (pending_.size() - length);
      ++pendingRecords_;
      ++header_.recordCount;
      headerBehind_ = true;
      try {
        if (pending_.size() >= kBlockSize) FlushPending();
      } catch (...) {
        // A post that fails keeps nothing: the batch goes on without this
        // record, which stays being appended (the flush moved it to record_).
        DropLastPending();
        --pendingRecords_;
        --header_.recordCount;
        building_ = record_.data();
        current_ = record_.data();
        throw;
      }
      eof_ = false;
      state_ = State::Browse;
      return;
    } else {
      position_ = dataEnd_ + pending_.size();
      AppendToFile(record_);
      ++header_.recordCount;
      headerBehind_ = true;
    }
  } else if (state_ == State::Edit) {
    if (position_ >= dataEnd_) {
      std::memcpy(pending_.data() + (position_ - dataEnd_), record_.data(), record_.size());
    } else {
      file_.WriteAt(position_, record_.data(), record_.size());
      if (position_ >= windowStart_ && position_ + record_.size() <= windowStart_ + windowSize_)
        std::memcpy(window_.data() + (position_ - windowStart_), record_.data(), record_.size());
    }
    headerBehind_ = true;
  } else {
    throw ETableError("DataSet not in edit or insert mode");
  }
  eof_ = false;
  state_ = State::Browse;
  // The posted record stays current; record_ keeps its bytes until the next update.
  current_ = record_.data();
}

void Table::Cancel() {
  if (state_ != State::Append && state_ != State::Edit) return;
  bool wasEdit = state_ == State::Edit;
  state_ = State::Browse;
  if (buildingInPending_) {
    DropLastPending();
    buildingInPending_ = false;
  }
  if (wasEdit || position_ != 0) {
    ReadFrom(position_);
  } else {
    current_ = nullptr;
    eof_ = true;
  }
}

}  // namespace tables
