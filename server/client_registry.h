#pragma once
// The per-connection records of all open connections, under one lock. The
// lock is held for one lookup, insertion or removal and nothing else.
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "server/client_data.h"

namespace server {

class Channel;

class ClientRegistry {
public:
  ClientRegistry() = default;
  ClientRegistry(const ClientRegistry&) = delete;
  ClientRegistry& operator=(const ClientRegistry&) = delete;
  // Frees the records still listed.
  ~ClientRegistry();

  // The record of this connection, or nullptr.
  TClientData* FindClientData(const Channel& connection) const;
  TClientData& Add(std::unique_ptr<TClientData> record);
  // Takes the connection's record out of the list; the caller frees it, so
  // files are closed outside the lock.
  std::unique_ptr<TClientData> Remove(const Channel& connection);

private:
  mutable std::shared_mutex mutex_;
  std::vector<std::unique_ptr<TClientData>> records_;
};

}  // namespace server
