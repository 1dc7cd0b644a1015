#pragma once
// Everything the exchange server program is made of, in the order it needs:
// the window's host, the exchange server over it (as kadreld has it) and the
// main window. The program's folder holds "Kadrel.ini" and "Kadrel.log".
#include <string>

#include "server/exchange_server.h"
#include "server/net/listener.h"
#include "server/win32/main_window.h"
#include "server/win32/window_host.h"

namespace kadrel {

class KadrelApp {
public:
  explicit KadrelApp(const std::string& programFolder);

  // Creates the main window; false when it cannot be made.
  bool Start(int show);
  TMainF& Window() { return window_; }
  server::Listener& Listener() { return server_.Listener(); }
  server::Host& Host() { return windowHost_; }

private:
  WindowHost windowHost_;
  server::ExchangeServer server_{windowHost_};
  TMainF window_;
};

}  // namespace kadrel
