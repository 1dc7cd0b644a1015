/*
 * Only the data module takes the host; handler and listener come from their member initialisers.
 */
#include "server/exchange_server.h"

namespace server {

ExchangeServer::ExchangeServer(Host& host) : dataModule_(host) {}

void ExchangeServer::Log(const std::string& ansiLine) { dataModule_.Log(ansiLine); }

}  // namespace server
