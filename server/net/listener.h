#pragma once
// The exchange server's TCP listener: accepts handhelds on one port and
// gives each connection a worker thread of its own, at most kMaxConnections
// at once (a connection beyond that is closed at once, nothing sent). Each
// worker runs the handler's connect step, its passes while the connection
// is open, and its disconnect step; then, with the list of workers locked,
// a worker that finds itself the last one tells the handler that none is
// left. A step that lets a failure out is told to the handler, and the
// connection ends.
//
// A worker counts toward the limit until its connection is closed from
// this side, or, when it is to wait for the operator after the close, until
// it ends: a handheld that reconnects as soon as it sees the close finds a
// free place while the old worker merely finishes.
//
// A peer whose address the allow-list does not cover is closed as soon as
// it is accepted, before anything is read and without taking a place, and
// told to the handler. One the handler does not admit (locked out) is closed
// the same way, silently; so is one from an address that already holds its
// share of the places.
//
// The listener talks to nothing but its handler: the host (log, menus) is
// the handler's business.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/exception.h"
#include "server/net/connection_handler.h"

namespace server {

// The listener could not start; the text is the system's reason.
class EListenError : public ESystemError {
public:
  using ESystemError::ESystemError;
};

class Listener {
public:
  static constexpr int kMaxConnections = 10;
  static constexpr int kDefaultPort = 18000;
  static constexpr int kDefaultPerAddress = 5;

  explicit Listener(ConnectionHandler& handler);
  // Stops first.
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Take effect at the next Start. Port 0 lets the system choose.
  // (Not "SetPort": windows.h makes that a macro.)
  void SetListenPort(int port);
  // The address listened on; the default, 0.0.0.0, is every local address.
  void SetLocalAddress(const std::string& address);
  // At most this many of the places for one peer address (CONFIG PERADDR);
  // a further connection from it is closed at once, as the eleventh is.
  // Takes effect for connections accepted from now on.
  void SetPerAddressLimit(int limit);
  // CONFIG ALLOW as written (see AddressList); empty allows every address.
  // Read at the next Start, which refuses a list it cannot read.
  void SetAllowList(const std::string& text);
  // The port set; while listening on port 0, the one the system chose.
  int Port() const;

  // Throws EListenError (port in use, an unreadable allow-list, for
  // instance). Does nothing while listening.
  void Start();
  // Stops accepting, closes every connection and waits until every worker
  // has run its disconnect step and ended. Not to be called from a worker.
  void Stop();
  bool IsListening() const;

  // Closes the connection of every worker; the workers end on their own.
  // True when any connection was open.
  bool DisconnectAll();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
