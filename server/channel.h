#pragma once
// One handheld connection as the exchange dialogue sees it. The listener
// provides it over a TCP socket; tests and the fuzzer provide it in memory.
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

enum class ReadStatus {
  Ok,        // the bytes or the line are in the out-parameter
  TimedOut,  // nothing complete arrived in the time allowed; the connection stays
  Closed,    // the peer closed the connection in an orderly way
  Lost,      // the connection broke (reset, network error, closed by us)
  TooLong,   // a line exceeded the limit; the connection must end
};

class Channel {
public:
  static constexpr std::size_t kMaxLineLength = 16384;

  virtual ~Channel() = default;

  // The peer's IP address in dotted form; empty when it is not available.
  virtual std::string PeerAddress() const = 0;
  virtual bool IsOpen() const = 0;

  // Exactly `count` bytes, waiting as long as it takes.
  virtual ReadStatus ReadExact(std::size_t count, std::string& bytes) = 0;
  // One line, without its LF and a CR right before it. Waits at most
  // `timeoutMs` for the line to be complete; 0 takes only what has arrived.
  virtual ReadStatus ReadLine(int timeoutMs, std::string& line) = 0;
  // Writes the bytes followed by CR LF; false when the write failed.
  virtual bool WriteLine(std::string_view bytes) = 0;
  virtual void Close() = 0;
};

}  // namespace server
