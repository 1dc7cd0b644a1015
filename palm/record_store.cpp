#include "palm/record_store.h"

#include <algorithm>
#include <utility>

namespace palm {

void RecordStore::Adopt(std::vector<unsigned char> bytes, std::vector<PdbRecordView> views) {
  written_.Clear();
  file_ = std::move(bytes);  // moving keeps the bytes where the views see them
  records_ = std::move(views);
}

std::vector<unsigned char> RecordStore::Clear() {
  records_.clear();
  written_.Clear();
  return std::exchange(file_, {});
}

PdbRecordView* RecordStore::Find(std::uint32_t uniqueId) {
  auto at = std::find_if(records_.begin(), records_.end(),
                         [&](const PdbRecordView& r) { return r.uniqueId == uniqueId; });
  return at == records_.end() ? nullptr : &*at;
}

PdbRecordView& RecordStore::Add(std::uint32_t uniqueId) {
  PdbRecordView& record = records_.emplace_back();
  record.uniqueId = uniqueId;
  return record;
}

}  // namespace palm
