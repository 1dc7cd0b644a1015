#pragma once
// A connection held in memory: the handheld's bytes are given beforehand (or
// fed as a test goes on), the server's lines are kept. When the input runs
// short, reads time out until the end of the connection is set; from then on
// they report that end.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "server/channel.h"

namespace server {

class MemoryChannel : public Channel {
public:
  explicit MemoryChannel(std::string peerAddress = "127.0.0.1");

  // More bytes from the handheld.
  void Feed(std::string_view bytes);
  // How the connection ends once the input is used up: Closed or Lost.
  void EndWith(ReadStatus end);
  // Writes after the first `count` fail, as on a broken connection.
  void FailWritesAfter(std::size_t count);

  // The lines the server wrote, without their CR LF.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Everything written, byte for byte, CR LF included.
  const std::string& Output() const { return output_; }
  bool ClosedByServer() const { return closedByServer_; }
  // The time-out the last line read asked for.
  int LastTimeoutMs() const { return lastTimeoutMs_; }
  // True after a read found too little input and no end set.
  bool Starved() const { return starved_; }
  // The limits last set (nothing here waits, so they only show what was asked).
  int GreetingLimitMs() const { return greetingMs_; }
  int IdleLimitMs() const { return idleMs_; }
  bool KeepsPlaceUntilEnd() const { return keepsPlace_; }

  std::string PeerAddress() const override { return peerAddress_; }
  bool IsOpen() const override;
  ReadStatus ReadExact(std::size_t count, std::string& bytes) override;
  ReadStatus ReadLine(int timeoutMs, std::string& line) override;
  bool HasCompleteLine() override;
  bool WriteLine(std::string_view bytes) override;
  void Close() override;
  void SetLimits(int greetingMs, int idleMs) override {
    greetingMs_ = greetingMs;
    idleMs_ = idleMs;
  }
  void KeepPlaceUntilEnd() override { keepsPlace_ = true; }

private:
  ReadStatus Shortfall();

  std::string peerAddress_;
  std::string input_;
  std::size_t read_ = 0;
  bool endSet_ = false;
  ReadStatus end_ = ReadStatus::Closed;
  bool endReported_ = false;
  bool closedByServer_ = false;
  bool starved_ = false;
  std::size_t writesAllowed_ = static_cast<std::size_t>(-1);
  int lastTimeoutMs_ = -1;
  int greetingMs_ = -1;
  int idleMs_ = -1;
  bool keepsPlace_ = false;
  std::vector<std::string> lines_;
  std::string output_;
};

}  // namespace server
