/*
 * Keeps the records of open connections and finds them by the address of their Channel object.
 * Lookups share the lock; adding and removing take it alone.
 */
#include "server/client_registry.h"

#include <algorithm>

namespace server {

ClientRegistry::~ClientRegistry() {
  // Declared outside the locked block, so the records are freed after the lock is released.
  std::vector<std::unique_ptr<TClientData>> records;
  {
    std::lock_guard<std::shared_mutex> lock(mutex_);
    records.swap(records_);
  }
}

// The pointer outlives the lock and stays valid until the record is removed; growth of the list
// moves only the owning pointers.
TClientData* ClientRegistry::FindClientData(const Channel& connection) const {
  // Every pass of every worker looks its record up: lookups share the lock.
  std::shared_lock<std::shared_mutex> lock(mutex_);
  for (const auto& record : records_)
    if (record->connection == &connection) return record.get();
  return nullptr;
}

TClientData& ClientRegistry::Add(std::unique_ptr<TClientData> record) {
  std::lock_guard<std::shared_mutex> lock(mutex_);
  records_.push_back(std::move(record));
  return *records_.back();
}

std::unique_ptr<TClientData> ClientRegistry::Remove(const Channel& connection) {
  std::lock_guard<std::shared_mutex> lock(mutex_);
  auto found = std::find_if(records_.begin(), records_.end(),
                            [&](const auto& record) { return record->connection == &connection; });
  if (found == records_.end()) return nullptr;
  std::unique_ptr<TClientData> record = std::move(*found);
  records_.erase(found);
  return record;
}

}  // namespace server
