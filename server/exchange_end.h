#pragma once
// The end of a connection with a known agent, as the record of exchanges
// keeps it.
#include <cstdint>
#include <string>

#include "server/client_data.h"
#include "server/host.h"

namespace server {

// Seconds since 1970-01-01 UTC, now.
std::int64_t UnixTimeNow();

// Once per connection, and only when the handheld named an agent whose
// folder was found: the connection's entry, ended now, replaces the agent's
// earlier one in the record in `agentsRoot`, and the host hears of it. A
// record that cannot be written is logged, never thrown: the exchange is
// over either way.
void RecordExchangeEnd(TClientData& record, Host& host, const std::string& agentsRoot);

}  // namespace server
