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

  // Exactly `count` bytes, waiting as long as it takes (within the limits).
  virtual ReadStatus ReadExact(std::size_t count, std::string& bytes) = 0;
  // One line, without its LF and a CR right before it. Waits at most
  // `timeoutMs` for the line to be complete; 0 takes only what has arrived.
  virtual ReadStatus ReadLine(int timeoutMs, std::string& line) = 0;
  // True when a whole line has arrived and not been read yet: the next
  // ReadLine returns it without waiting.
  virtual bool HasCompleteLine() = 0;

  // Limits on a peer that holds a connection without moving the exchange
  // on, in milliseconds, 0 for none: `greetingMs` bounds ReadExact (the
  // greeting is read with it) counted from the connection's start;
  // `idleMs` bounds every wait for the peer counted from the last line,
  // greeting or write. A read or write that passes a limit closes the
  // connection and reports it lost.
  virtual void SetLimits(int greetingMs, int idleMs) = 0;
  // The worker is to wait for the operator after closing the connection:
  // it keeps its place among the connections served until it ends, instead
  // of giving it up as the connection closes.
  virtual void KeepPlaceUntilEnd() {}
  // Writes the bytes followed by CR LF; false when the write failed.
  virtual bool WriteLine(std::string_view bytes) = 0;
  virtual void Close() = 0;
};

}  // namespace server
