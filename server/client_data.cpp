#include "server/client_data.h"

#include <utility>

#include "server/folder_paths.h"

namespace server {

TClientData::~TClientData() {
  try {
    FreeTables(*this);
  } catch (const std::exception&) {
    // Nobody is left to tell; the table library has closed the file anyway.
  }
}

void FreeTables(TClientData& record) {
  record.snapshot.reset();
  // Taken out first so that the table is freed even when closing fails.
  std::unique_ptr<tables::Table> table = std::move(record.openTable);
  // The claim goes after the file is closed (whatever the close does), so
  // that the next connection never finds the file still held.
  std::optional<ReceivingClaim> claim = std::move(record.receivingClaim);
  record.receivingClaim.reset();
  if (table) table->Close();
}

void CloseTables(TClientData& record) {
  if (record.snapshot) record.snapshot->active = false;
  std::optional<ReceivingClaim> claim = std::move(record.receivingClaim);
  record.receivingClaim.reset();
  if (record.openTable) record.openTable->Close();
}

void SetState(TClientData& record, ExchangeState state) {
  if (state != ExchangeState::ReceivingTable && state != ExchangeState::SendingTables) {
    record.recordsExpected = 0;
    FreeTables(record);
  }
  if (state == ExchangeState::AwaitingGreeting) {
    record.agentName.clear();
    record.agentFolder.clear();
  }
  record.state = state;
  if (record.onStateChange) record.onStateChange(record, state);
}

void SetFolder(TClientData& record, std::string path) { record.agentFolder = WithTrailingSeparator(std::move(path)); }

}  // namespace server
