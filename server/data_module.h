#pragma once
// The exchange server's data module: the registry of per-connection
// records, the server's table definitions and the three handlers a
// connection's worker runs: connect once, the dialogue pass again and again,
// disconnect once.
#include <memory>

#include "server/channel.h"
#include "server/host.h"

namespace server {

class TDM {
public:
  explicit TDM(Host& host);
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  // The worker's first step. Returns false when the connection must be closed.
  bool TCPServerConnect(Channel& channel);
  // One dialogue pass. Returns false when the worker must end (the
  // connection has been closed or must be).
  bool TCPServerExecute(Channel& channel);
  // The worker's last step: logs the end and frees the connection's record.
  // (Re-enabling the menu when no worker is left is the listener's job: it
  // owns the list of workers.)
  void TCPServerDisconnect(Channel& channel);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
