#pragma once
// What the server keeps about one connected handheld: where its exchange
// stands, its agent folder, and the table being received or sent.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/exchanges/exchange_record.h"
#include "server/receiving_claims.h"
#include "tables/table.h"

namespace server {

class Channel;

enum class ExchangeState : std::uint8_t {
  AwaitingGreeting = 0,  // waiting for the greeting bytes and the agent name
  AwaitingCommand = 1,   // waiting for a table header, "WAITING" or "BYE"
  ReceivingTable = 2,    // waiting for the record lines of the announced table
  SendingTables = 3,     // writing the reply to "WAITING"
};

// An office table copied whole into memory, so that its file is closed
// before the first line goes out: the sent text of every field of every
// live record, in file order.
struct Snapshot {
  std::vector<std::string> fieldNames;
  std::string fileName;  // the office file's base name, for messages
  std::vector<std::vector<std::string>> rows;
  bool active = false;
  std::size_t current = 0;
};

struct TClientData;
using StateChangeNotification = std::function<void(TClientData&, ExchangeState)>;

struct TClientData {
  TClientData(std::string peerAddress, const Channel* connection)
      : peerAddress(std::move(peerAddress)), connection(connection) {}
  TClientData(const TClientData&) = delete;
  TClientData& operator=(const TClientData&) = delete;
  // Closes the open table, which writes a received table's final header.
  ~TClientData();

  const std::string peerAddress;  // dotted form, as the connection gave it
  std::string agentName;          // the greeting's name bytes
  ExchangeState state = ExchangeState::AwaitingGreeting;
  std::string agentFolder;  // work folder + agent name + separator
  std::unique_ptr<tables::Table> openTable;
  // Held while the open table is a received one being filled.
  std::optional<ReceivingClaim> receivingClaim;
  std::unique_ptr<Snapshot> snapshot;
  std::int32_t recordsExpected = 0;
  // The connection this record belongs to; the registry finds records by it,
  // so two connections from one address never share a record.
  const Channel* connection;
  // In the order connections began (NextConnectionNumber); 0 for none.
  std::uint64_t connectionNumber = 0;
  StateChangeNotification onStateChange;
  std::string currentTableName;  // as given to the last successful PrepareTable
  // The connection's entry for the record of exchanges, filled as it goes:
  // its agent is set once the agent's folder is found, and an entry without
  // one is never recorded.
  AgentExchange exchange;
  bool exchangeRecorded = false;
};

// Leaving the receiving and sending states frees the tables; returning to
// the greeting also forgets the agent.
void SetState(TClientData& record, ExchangeState state);
void SetFolder(TClientData& record, std::string path);
// Closes the open table and the snapshot without freeing them; a received
// table is then let go, for another connection to fill.
void CloseTables(TClientData& record);
// Closes and frees the open table and the snapshot.
void FreeTables(TClientData& record);

}  // namespace server
