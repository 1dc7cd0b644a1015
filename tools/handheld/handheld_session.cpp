/*
 * Speaks the handheld's line protocol over one TcpChannel. Requests pass through WriteOrFail and
 * most answers through ReadReply, which turn a failed write, a time-out or a lost connection into
 * EUnexpectedReply with the step named. The caller supplies the order: Greet first, then any
 * number of Send calls, RequestOfficeTables, and finally Bye or Close.
 */
#include "tools/handheld/handheld_session.h"

#include "server/net/tcp_channel.h"

namespace handheld {
namespace {

constexpr char kSeparator = '\xB7';

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> values;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = line.find(kSeparator, start);
    // Empty values are kept, so columns stay in place: "A··B" gives "A", "" and "B", and an empty
    // line gives one empty value.
    values.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return values;
    start = at + 1;
  }
}

// "ARTICLE·2" and the like: one of the office tables and a count.
bool IsOfficeTableHeader(const std::vector<std::string>& values) {
  if (values.size() != 2 || values[1].empty()) return false;
  if (values[0] != "ARTICLE" && values[0] != "CLIENT" && values[0] != "PRICE") return false;
  // Nine digits at most keep std::stol within a 32-bit long, since 999999999 is below 2147483647.
  return values[1].find_first_not_of("0123456789") == std::string::npos && values[1].size() <= 9;
}

}  // namespace

HandheldSession::HandheldSession(const std::string& host, std::uint16_t port, int timeoutSeconds)
    : channel_(server::TcpChannel::Connect(host, port, timeoutSeconds * 1000)), timeoutMs_(timeoutSeconds * 1000) {}

// Defaulted here because the header only forward-declares TcpChannel, and unique_ptr needs the
// complete type to delete it.
HandheldSession::~HandheldSession() = default;

void HandheldSession::WriteOrFail(const std::string& bytes, const std::string& what) {
  if (!channel_->Write(bytes)) throw EUnexpectedReply("the server closed the connection while " + what);
}

std::string HandheldSession::ReadReply(const std::string& waitingFor) {
  std::string line;
  switch (channel_->ReadLine(timeoutMs_, line)) {
    case server::ReadStatus::Ok: return line;
    case server::ReadStatus::TimedOut:
      throw EUnexpectedReply("no answer from the server within " + std::to_string(timeoutMs_ / 1000) + " s while " +
                             waitingFor);
    case server::ReadStatus::TooLong: throw EUnexpectedReply("the server sent a line too long while " + waitingFor);
    case server::ReadStatus::Closed:
    case server::ReadStatus::Lost: break;
  }
  throw EUnexpectedReply("the server closed the connection while " + waitingFor);
}

std::string HandheldSession::Greet(const std::string& agentName) {
  if (agentName.size() > 255) throw Exception("an agent name is at most 255 bytes long");
  // The length travels as one byte, which is why 255 is the limit: a name of 200 bytes is
  // announced as 0xC8.
  std::string greeting = {'\x01', '\xFF', static_cast<char>(static_cast<unsigned char>(agentName.size()))};
  WriteOrFail(greeting + agentName, "greeting it");
  return ReadReply("waiting for the answer to the greeting");
}

void HandheldSession::Send(const UploadTable& table) {
  // The header and records go out as one write and no reply is awaited; the server's next line is
  // read by a later call.
  std::string text = HeaderLine(table) + "\n";
  for (const std::string& record : table.records) text.append(record).append("\n");
  WriteOrFail(text, "sending " + table.name);
}

std::vector<ReceivedTable> HandheldSession::RequestOfficeTables() {
  WriteOrFail("WAITING\n", "asking for the office tables");
  std::vector<ReceivedTable> tables;
  for (;;) {
    std::string line = ReadReply("receiving the office tables");
    if (line == "WAITING") return tables;
    std::vector<std::string> values = Split(line);
    if (IsOfficeTableHeader(values)) {
      tables.push_back({values[0], std::stol(values[1]), {}});
    } else if (!tables.empty()) {
      // A line that is no header belongs to the table announced last. Tables are not closed by
      // their announced count, only by the next header or the final "WAITING".
      tables.back().rows.push_back(std::move(values));
    } else {
      throw EUnexpectedReply("the server answered \"WAITING\" with a line that is no table header: " + line);
    }
  }
}

void HandheldSession::Bye() {
  WriteOrFail("BYE\n", "saying BYE");
  std::string line;
  // A closed connection is the success here, whereas ReadReply treats it as a failure.
  switch (channel_->ReadLine(timeoutMs_, line)) {
    case server::ReadStatus::Closed: return;
    case server::ReadStatus::Ok:
    case server::ReadStatus::TooLong: throw EUnexpectedReply("the server answered \"BYE\" with: " + line);
    case server::ReadStatus::TimedOut:
      throw EUnexpectedReply("the server did not close the connection within " + std::to_string(timeoutMs_ / 1000) +
                             " s of \"BYE\"");
    case server::ReadStatus::Lost: break;
  }
  throw EUnexpectedReply("the connection broke after \"BYE\"");
}

void HandheldSession::Close() { channel_->Close(); }

}  // namespace handheld
