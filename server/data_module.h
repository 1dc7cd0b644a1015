#pragma once
// The exchange server's data module: the registry of per-connection
// records, the server's table definitions and the three handlers a
// connection's worker runs: connect once, the dialogue pass again and again,
// disconnect once.
//
// Every call to the host passes through here and reaches it one at a time,
// in the order issued: the workers' requests, the listener's notices and the
// program's own lines alike. The menus follow the connections: "Параметры"
// off and "Соединение" on as one connects, back when the last has ended.
//
// An address that names too many agents without a folder is locked out for
// a while (NameGuessGuard); one line says when that starts and one when it
// ends, the latter from a thread of the module's own that waits for it.
#include <exception>
#include <memory>
#include <string>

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
  // One dialogue pass, and one more for each whole line already received.
  // Returns false when the worker must end (the connection has been closed
  // or must be).
  bool TCPServerExecute(Channel& channel);
  // The worker's last step: logs the end and frees the connection's record.
  void TCPServerDisconnect(Channel& channel);

  // No connection is left (the listener's last worker has ended): the menus
  // go back to idle.
  void AllConnectionsEnded();
  // A peer the allow-list does not cover was closed unread: one log line.
  void AddressRefused(const std::string& peerAddress);
  // False while the address is locked out for guessing agent names.
  bool AdmitsAddress(const std::string& peerAddress);
  // A peer closed unread for want of a place: no log line (a flood would
  // fill the log), but the host counts it.
  void ConnectionOverLimit(const std::string& peerAddress, bool addressShare);
  // A step let `error` out: logged after the peer's address.
  void ConnectionFailed(const std::string& peerAddress, std::exception_ptr error);
  // A line of the program's own (start, stop, a break of every connection),
  // in its turn among the workers' lines.
  void Log(const std::string& ansiLine);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
