#pragma once
// The handheld's side of one exchange over TCP: the greeting, table uploads,
// "WAITING" and the office tables that answer it, "BYE". Lines to the server
// end with LF alone, as the handheld sends them. Every wait for the server
// is bounded by the time-out given.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "tools/handheld/upload_table.h"

namespace server {
class TcpChannel;
}

namespace handheld {

// The server answered otherwise than the exchange expects, closed the
// connection, or did not answer in time. The text says which.
class EUnexpectedReply : public Exception {
public:
  using Exception::Exception;
};

struct ReceivedTable {
  std::string name;
  long announced = 0;  // record count of the header (deleted records included)
  std::vector<std::vector<std::string>> rows;
};

class HandheldSession {
public:
  // Throws server::EConnectError.
  HandheldSession(const std::string& host, std::uint16_t port, int timeoutSeconds);
  ~HandheldSession();
  HandheldSession(const HandheldSession&) = delete;
  HandheldSession& operator=(const HandheldSession&) = delete;

  // Sends 0x01 0xFF, the name's length and the name (ANSI, at most 255
  // bytes); returns the server's reply line ("OK" when it accepts).
  std::string Greet(const std::string& agentName);
  void Send(const UploadTable& table);
  // "WAITING", then the office tables up to the server's "WAITING".
  std::vector<ReceivedTable> RequestOfficeTables();
  // "BYE", then waits for the server to close the connection.
  void Bye();
  // Ends the connection without "BYE".
  void Close();

private:
  void WriteOrFail(const std::string& bytes, const std::string& what);
  std::string ReadReply(const std::string& waitingFor);

  std::unique_ptr<server::TcpChannel> channel_;
  int timeoutMs_;
};

}  // namespace handheld
