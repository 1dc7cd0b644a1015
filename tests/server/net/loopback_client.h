#pragma once
// The other end of a connection in the listener's tests: a plain socket on
// 127.0.0.1 that sends bytes, reads what comes back and ends the connection
// either way (orderly, or with a reset). Every wait is bounded so that a
// fault fails the test instead of hanging it.
#include <asio.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

namespace testing_support {

class LoopbackClient {
public:
  enum class End { Closed, Reset, StillOpen };
  struct Received {
    std::string bytes;
    End end;
  };

  explicit LoopbackClient(int port);
  // From another loopback address (127.0.0.2 ...), to 127.0.0.1.
  LoopbackClient(int port, const std::string& from);

  void Send(std::string_view bytes);
  // One line the server sent, without its CR LF; empty when none came.
  std::string ReadLine(std::chrono::seconds guard = std::chrono::seconds(20));
  // Everything until the server ends the connection.
  Received ReadToEnd(std::chrono::seconds guard = std::chrono::seconds(20));

  void Close();  // orderly: FIN
  void Reset();  // abortive: RST

  // Wine's closesocket ends every connection in order, whatever the linger
  // time and unread bytes, so under Wine the tests cannot reset one (the
  // server side does tell a reset from a native peer as lost).
  static constexpr bool kCanReset =
#ifdef _WIN32
      false;
#else
      true;
#endif

  // Success when the server ends the connection without sending a byte;
  // otherwise says what came or that it stayed open.
  ::testing::AssertionResult EndsWithNothingSent();

private:
  // Reads once; false when the connection ended or the guard time passed.
  bool ReadSome(std::chrono::steady_clock::time_point deadline, End& end);

  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  std::string buffered_;
};

}  // namespace testing_support
