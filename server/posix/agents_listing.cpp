/*
 * Turns the agents' exchange entries into text for a terminal or a script. The table takes two
 * passes: each entry becomes a row of finished UTF-8 cells, then the widest cell of each column
 * sets the padding. Control bytes are replaced before anything is measured, and nothing is kept
 * between calls.
 */
#include "server/posix/agents_listing.h"

#include <algorithm>

#include "platform/codepage.h"
#include "server/exchanges/exchange_record_text.h"

namespace kadreld {
namespace {

// Characters a terminal shows for UTF-8 text: every byte but a continuation.
std::size_t Width(const std::string& text) {
  // A Cyrillic name of 4 letters is 8 bytes but counts as 4 here; padding by size() would push the
  // columns out of line.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Counted(std::uint32_t tables, std::uint32_t records) {
  return std::to_string(tables) + (tables == 1 ? " table, " : " tables, ") + std::to_string(records) +
         (records == 1 ? " record" : " records");
}

// What a terminal must not be handed: control bytes, a line break above all.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

}  // namespace

std::string AgentsTable(const std::vector<server::AgentExchange>& agents) {
  std::vector<std::vector<std::string>> rows = {
      {"AGENT", "LAST EXCHANGE", "RESULT", "RECEIVED", "SENT", "ADDRESS", "ERROR"}};
  for (const server::AgentExchange& a : agents) {
    const std::string name = OneLine(platform::AnsiToUtf8(a.agent));
    // A start of 0 marks an agent without an exchange, so its other fields are not read.
    if (a.started == 0) {
      rows.push_back({name, "never", "", "", "", "", ""});
      continue;
    }
    rows.push_back({name, server::LocalTimeText(a.started), std::string(server::ExchangeResultName(a.result)),
                    Counted(a.tablesReceived, a.recordsReceived), Counted(a.tablesSent, a.recordsSent),
                    OneLine(platform::AnsiToUtf8(a.address)), OneLine(platform::AnsiToUtf8(a.lastError))});
  }
  // Sized from the header row: a row with more cells than the header would index past the end.
  std::vector<std::size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Two spaces part the columns: in a column 13 wide, "never" gets 13 - 5 + 2 = 10 spaces. The
      // last cell gets none.
      if (i + 1 < row.size()) line += std::string(widths[i] - Width(row[i]) + 2, ' ');
    }
    // The last columns of an agent without an exchange are blank.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
}

std::string AgentsCsv(const std::vector<server::AgentExchange>& agents) {
  return server::FormatExchangeRecord(agents, "\n");
}

}  // namespace kadreld
