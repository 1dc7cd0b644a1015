/*
 * Runs one exchange in a fixed order on one session: greeting, uploads, the request for the office
 * tables, then the ending. Upload files are read and the receive folder is prepared before the
 * connection opens, so a bad file or folder stops the run without the server noticing. Failures
 * leave as exceptions, so the exit code returned here is 0.
 */
#include <ostream>

#include "platform/console_text.h"
#include "tools/handheld/commands.h"
#include "tools/handheld/handheld_session.h"
#include "tools/handheld/received_csv.h"

namespace handheld {

int Exchange(const ExchangeOptions& options, std::ostream& out) {
  std::vector<UploadTable> tables;
  for (const std::string& file : options.send) tables.push_back(ReadUploadTable(file));
  if (!options.receive.empty()) PrepareReceiveFolder(options.receive);

  HandheldSession session(options.host, options.port, options.timeoutSeconds);
  out << "connected to " << options.host << ":" << options.port << "\n";
  std::string reply = session.Greet(options.agent);
  if (reply != "OK")
    throw EUnexpectedReply("the server refused the agent: " + reply);
  out << "agent " << platform::AnsiToTerminal(options.agent) << ": OK\n";

  for (const UploadTable& table : tables) {
    session.Send(table);
    out << "sent " << platform::AnsiToTerminal(table.name) << ": " << table.records.size() << " records\n";
  }

  for (const ReceivedTable& table : session.RequestOfficeTables()) {
    // The two counts may differ without an error: one is the header's claim, the other the lines
    // that arrived.
    out << "received " << table.name << ": " << table.announced << " announced, " << table.rows.size() << " lines";
    if (!options.receive.empty()) out << " -> " << WriteReceivedTable(options.receive, table);
    out << "\n";
  }
  out << "WAITING: the office tables are all there\n";

  if (options.bye) {
    session.Bye();
    out << "BYE: the server closed the connection\n";
  } else {
    session.Close();
    out << "closed the connection without BYE\n";
  }
  return 0;
}

}  // namespace handheld
