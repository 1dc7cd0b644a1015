#pragma once
// Passes the requests of many connection workers to one host one at a time,
// in the order they are issued. An information box at the end of an
// exchange that waits for the operator is the exception: the worker that
// asks for it waits until the operator closes it, and the others carry on
// meanwhile, so such a host's ShowExchangeFinished must cope with being
// called beside its other calls. A host whose ShowExchangeFinished does not
// wait (the daemon's log line) gets it in turn like any other request.
#include <mutex>
#include <string>

#include "server/host.h"

namespace server {

class OrderedHost : public Host {
public:
  explicit OrderedHost(Host& inner) : inner_(inner) {}

  void AddLogLine(const std::string& line) override;
  void ShowTrayBalloon(const std::string& text) override;
  void EnableParametersMenu(bool enabled) override;
  void EnableConnectionMenu(bool enabled) override;
  void ShowExchangeFinished(const std::string& agentName) override;
  bool ExchangeFinishedWaits() override { return inner_.ExchangeFinishedWaits(); }
  RunningSettings Settings() override;
  void ExchangeRecorded(const AgentExchange& entry) override;
  void ConnectionRefused(RefusalReason reason) override;

private:
  Host& inner_;
  std::mutex mutex_;
};

}  // namespace server
