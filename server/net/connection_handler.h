#pragma once
// What the listener runs on each connection's worker thread: the connect
// step once, the dialogue pass for as long as it asks for more, and the
// disconnect step once.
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
};

// The data module's three TCP handlers as the listener's handler. A
// template, so that the listener needs nothing of the exchange core.
template <class DataModule>
class DataModuleHandler final : public ConnectionHandler {
public:
  explicit DataModuleHandler(DataModule& module) : module_(module) {}

  bool Connect(Channel& channel) override { return module_.TCPServerConnect(channel); }
  bool Execute(Channel& channel) override { return module_.TCPServerExecute(channel); }
  void Disconnect(Channel& channel) override { module_.TCPServerDisconnect(channel); }

private:
  DataModule& module_;
};

}  // namespace server
