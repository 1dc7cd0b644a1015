#pragma once
// One dialogue pass over a connection: read what the handheld sends next,
// act on it by the exchange state, answer. Every failure of the pass ends
// here too: it is logged, answered where the handheld is owed an answer, and
// the connection is closed.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/channel.h"
#include "server/client_data.h"
#include "server/host.h"
#include "server/peer_log.h"

namespace server {

class Dialogue {
public:
  Dialogue(Channel& channel, TClientData& record, Host& host, const RunningSettings& settings);

  // Returns false when the connection has been closed and the worker must end.
  bool Pass();
  // True after a pass in which the handheld named an agent that has no folder.
  bool NamedUnknownAgent() const { return unknownAgent_; }
  // Whether the last pass took anything from the channel: a pass that took
  // nothing waits for more, and another pass at once would take nothing too.
  bool TookInput() const { return tookInput_; }

private:
  bool tookInput_ = false;
  void RunByState();
  void ReceiveGreeting();
  void ReceiveCommand();
  void ReceiveTableHeader(std::string_view line);
  void ReceiveRecord();
  void SendTables();

  // False when nothing is to be done this pass (time-out, empty line).
  bool ReadLine(std::string& line);
  // False when the first read of a pass timed out.
  bool ReadExact(std::size_t count, std::string& bytes, bool firstRead);
  void Write(std::string_view line);
  void Close();
  void FreeTablesQuietly();
  // How the exchange ended, for the record of exchanges.
  void Ended(ExchangeResult result, std::string error);

  Channel& channel_;
  TClientData& record_;
  Host& host_;
  const RunningSettings& settings_;
  PeerLog log_;
  // The room of the last record line, used again for the next one.
  std::string line_;
  bool unknownAgent_ = false;
};

// The record count of a table header: its decimal value, 0 when it is not a
// 32-bit number, taken as an unsigned 16-bit number.
std::uint16_t HeaderRecordCount(std::string_view text);

}  // namespace server
