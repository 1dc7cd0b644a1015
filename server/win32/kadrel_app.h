#pragma once
// Everything the exchange server program is made of, in the order it needs:
// the host the workers talk to, the data module, the listener and the main
// window. The program's folder holds "Kadrel.ini" and "Kadrel.log".
#include <string>

#include "server/data_module.h"
#include "server/net/connection_handler.h"
#include "server/net/listener.h"
#include "server/ordered_host.h"
#include "server/win32/main_window.h"
#include "server/win32/window_host.h"

namespace kadrel {

class KadrelApp {
public:
  explicit KadrelApp(const std::string& programFolder);

  // Creates the main window; false when it cannot be made.
  bool Start(int show);
  TMainF& Window() { return window_; }
  server::Listener& Listener() { return listener_; }
  server::Host& Host() { return windowHost_; }

private:
  WindowHost windowHost_;
  server::OrderedHost host_{windowHost_};
  server::TDM dataModule_{host_};
  server::DataModuleHandler<server::TDM> handler_{dataModule_};
  server::Listener listener_{handler_};
  TMainF window_;
};

// The folder of the running program, with no trailing separator.
std::string ProgramFolder();

}  // namespace kadrel
