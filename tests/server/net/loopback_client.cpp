#include "tests/server/net/loopback_client.h"

#include <stdexcept>

namespace testing_support {

LoopbackClient::LoopbackClient(int port) : socket_(io_) {
  socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
}

LoopbackClient::LoopbackClient(int port, const std::string& from) : socket_(io_) {
  socket_.open(asio::ip::tcp::v4());
  // Binding before connecting sets the address the server sees as its peer; port 0 lets the system
  // pick a free one.
  socket_.bind({asio::ip::make_address(from), 0});
  socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
}

void LoopbackClient::Send(std::string_view bytes) { asio::write(socket_, asio::buffer(bytes.data(), bytes.size())); }

bool LoopbackClient::ReadSome(std::chrono::steady_clock::time_point deadline, End& end) {
  char chunk[65536];
  bool done = false;
  asio::error_code error;
  std::size_t got = 0;
  socket_.async_read_some(asio::buffer(chunk), [&](const asio::error_code& result, std::size_t count) {
    error = result;
    got = count;
    done = true;
  });
  // An io_context that has run out of work stays stopped, and without the restart a second read
  // would return at once.
  io_.restart();
  io_.run_until(deadline);
  if (!done) {
    // The pending handler refers to locals of this call, so it must run before the function
    // returns. The cancel makes it finish, and the second run waits for it.
    socket_.cancel();
    io_.restart();
    io_.run();
  }
  buffered_.append(chunk, got);
  if (got > 0) return true;
  end = !done || error == asio::error::operation_aborted ? End::StillOpen
        : error == asio::error::eof                      ? End::Closed
                                                         : End::Reset;
  return false;
}

std::string LoopbackClient::ReadLine(std::chrono::seconds guard) {
  auto deadline = std::chrono::steady_clock::now() + guard;
  End end;
  for (;;) {
    std::size_t lf = buffered_.find("\r\n");
    if (lf != std::string::npos) {
      std::string line = buffered_.substr(0, lf);
      buffered_.erase(0, lf + 2);
      return line;
    }
    // Also empty when the connection ends or the guard runs out, so callers cannot tell that from
    // an empty line.
    if (!ReadSome(deadline, end)) return {};
  }
}

LoopbackClient::Received LoopbackClient::ReadToEnd(std::chrono::seconds guard) {
  auto deadline = std::chrono::steady_clock::now() + guard;
  End end;
  while (ReadSome(deadline, end)) {
  }
  // Includes bytes an earlier ReadLine left behind, so EndsWithNothingSent fails on them too.
  Received received{buffered_, end};
  buffered_.clear();
  return received;
}

void LoopbackClient::Close() {
  asio::error_code ignored;
  // Shuts only the sending side: the server reads an end of stream, while this side can still
  // receive.
  socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

void LoopbackClient::Reset() {
  asio::error_code ignored;
  // Lingering for zero seconds makes the close drop the connection with a reset instead of an
  // orderly end.
  socket_.set_option(asio::socket_base::linger(true, 0), ignored);
  socket_.close(ignored);
}

::testing::AssertionResult LoopbackClient::EndsWithNothingSent() {
  Received received = ReadToEnd();
  // A reset counts as an end just as a close does.
  if (received.end == End::StillOpen) return ::testing::AssertionFailure() << "the connection stayed open";
  if (!received.bytes.empty()) return ::testing::AssertionFailure() << "the server sent \"" << received.bytes << "\"";
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
