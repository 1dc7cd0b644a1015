#pragma once
// The exchange server as both programs run it, the window program and the
// daemon: the data module over the program's host, the data module as the
// listener's connection handler, and the listener, made in that order and
// ended in the reverse one, so that every worker has ended before the data
// module goes. Every call to the host passes through the data module, which
// puts the workers' requests, the listener's notices and the program's own
// lines in one order.
#include <string>

#include "server/data_module.h"
#include "server/host.h"
#include "server/net/connection_handler.h"
#include "server/net/listener.h"

namespace server {

class ExchangeServer {
public:
  explicit ExchangeServer(Host& host);
  ExchangeServer(const ExchangeServer&) = delete;
  ExchangeServer& operator=(const ExchangeServer&) = delete;

  server::Listener& Listener() { return listener_; }
  // A line of the program's own (start, stop, a break of every connection),
  // in its turn among the workers' lines.
  void Log(const std::string& ansiLine);

private:
  TDM dataModule_;
  DataModuleHandler<TDM> handler_{dataModule_};
  server::Listener listener_{handler_};
};

}  // namespace server
