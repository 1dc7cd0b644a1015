/*
 * Finishes the entry of a connection: stamps its end, writes it to the record of exchanges, then
 * tells the host.
 */
#include "server/exchange_end.h"

#include <chrono>

#include "server/exchanges/exchange_record_text.h"
#include "server/peer_log.h"

namespace server {

std::int64_t UnixTimeNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void RecordExchangeEnd(TClientData& record, Host& host, const std::string& agentsRoot) {
  if (record.exchangeRecorded || record.exchange.agent.empty()) return;
  // Set before the writing, so the disconnect step's call after Pass has recorded does nothing,
  // even if that writing failed.
  record.exchangeRecorded = true;
  record.exchange.ended = UnixTimeNow();
  try {
    try {
      UpdateExchangeRecord(agentsRoot, record.exchange,
                           [&host](const std::string& line) { host.AddLogLine(PrintableLogText(line)); });
    } catch (const std::exception& error) {
      host.AddLogLine(PrintableLogText(ExchangeRecordNotWrittenText(error.what())));
    }
    // Outside the inner try, so the host hears of the exchange even when its entry could not be
    // written.
    host.ExchangeRecorded(record.exchange);
  } catch (...) {
    // The log itself failed: nobody is left to tell.
  }
}

}  // namespace server
