#pragma once
// What the listener runs on each connection's worker thread: the connect
// step once, the dialogue pass for as long as it asks for more, and the
// disconnect step once; and what it tells besides: that the last running
// worker has ended, that a peer was refused, and that a step let a failure
// out. The listener itself talks to no one else, so whatever the operator
// is to see goes through here.
#include <exception>
#include <string>

#include "server/channel.h"

namespace server {

class ConnectionHandler {
public:
  virtual ~ConnectionHandler() = default;

  // False when the connection must be closed at once.
  virtual bool Connect(Channel& channel) = 0;
  // One pass; false when the worker must end.
  virtual bool Execute(Channel& channel) = 0;
  virtual void Disconnect(Channel& channel) = 0;

  // No worker is left: the last one has run its disconnect step and ended.
  // Called with the listener's list of workers locked, so that a connection
  // accepted meanwhile reaches Connect only after this has returned; it must
  // therefore not wait for a thread that stops the listener or breaks its
  // connections.
  virtual void LastWorkerEnded() = 0;
  // A peer the allow-list does not cover was closed unread.
  virtual void Refused(const std::string& peerAddress) = 0;
  // False when a peer from this address is to be closed unread, silently
  // (an address locked out for guessing names). Asked before it takes a place.
  virtual bool Admits(const std::string& /*peerAddress*/) { return true; }
  // A peer was closed unread because every place is held, or (`addressShare`)
  // because its address holds its share of them already.
  virtual void OverLimit(const std::string& /*peerAddress*/, bool /*addressShare*/) {}
  // One of the calls above threw `error` (a worker's step, or a notice);
  // the connection ends. May be called with the list of workers locked, as
  // LastWorkerEnded is.
  virtual void Failed(const std::string& peerAddress, std::exception_ptr error) = 0;
};

// The data module's handlers as the listener's handler. A template, so that
// the listener needs nothing of the exchange core.
template <class DataModule>
class DataModuleHandler final : public ConnectionHandler {
public:
  explicit DataModuleHandler(DataModule& module) : module_(module) {}

  bool Connect(Channel& channel) override { return module_.TCPServerConnect(channel); }
  bool Execute(Channel& channel) override { return module_.TCPServerExecute(channel); }
  void Disconnect(Channel& channel) override { module_.TCPServerDisconnect(channel); }
  void LastWorkerEnded() override { module_.AllConnectionsEnded(); }
  void Refused(const std::string& peerAddress) override { module_.AddressRefused(peerAddress); }
  bool Admits(const std::string& peerAddress) override { return module_.AdmitsAddress(peerAddress); }
  void OverLimit(const std::string& peerAddress, bool addressShare) override {
    module_.ConnectionOverLimit(peerAddress, addressShare);
  }
  void Failed(const std::string& peerAddress, std::exception_ptr error) override {
    module_.ConnectionFailed(peerAddress, std::move(error));
  }

private:
  DataModule& module_;
};

}  // namespace server
