#include "server/net/tcp_channel.h"

#include <algorithm>
#include <cstring>

#include "server/net/socket_error_text.h"

namespace server {
namespace {

// Room made for each socket read; many protocol lines fit in one.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

TcpChannel::TcpChannel() : socket_(io_), owner_(std::this_thread::get_id()) {}

TcpChannel::~TcpChannel() {
  asio::error_code ignored;
  socket_.close(ignored);
}

void TcpChannel::Attach() {
  // The constructor recorded the thread that created the channel; without this, a Close by the
  // worker would be posted instead of closing at once.
  owner_ = std::this_thread::get_id();
  asio::error_code error;
  asio::ip::tcp::endpoint remote = socket_.remote_endpoint(error);
  if (!error) peerAddress_ = remote.address().to_string();
  socket_.set_option(asio::ip::tcp::no_delay(true), error);
  // Only the reads that take what has arrived are synchronous; they must not block.
  socket_.non_blocking(true, error);
  open_ = socket_.is_open();
  attachedAt_ = lastProgress_ = Clock::now();
}

void TcpChannel::SetLimits(int greetingMs, int idleMs) {
  greetingLimit_ = std::chrono::milliseconds(greetingMs > 0 ? greetingMs : 0);
  idleLimit_ = std::chrono::milliseconds(idleMs > 0 ? idleMs : 0);
}

TcpChannel::Deadline TcpChannel::IdleLimit() const {
  if (idleLimit_ == Clock::duration::zero()) return std::nullopt;
  return lastProgress_ + idleLimit_;
}

TcpChannel::Deadline TcpChannel::Earlier(Deadline a, Deadline b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

std::unique_ptr<TcpChannel> TcpChannel::Connect(const std::string& host, std::uint16_t port, int timeoutMs) {
  auto channel = std::make_unique<TcpChannel>();
  const std::string where = host + ":" + std::to_string(port);
  asio::error_code error;
  asio::ip::tcp::resolver resolver(channel->io_);
  auto endpoints = resolver.resolve(asio::ip::tcp::v4(), host, std::to_string(port), error);
  if (error || endpoints.empty())
    throw EConnectError("cannot find the host \"" + host + "\": " + SocketErrorText(error), error.value());

  bool done = false;
  // Only the first IPv4 address is tried. The handler writes to this function's locals, so it must
  // have run before they go.
  channel->socket_.async_connect(*endpoints.begin(), [&](const asio::error_code& result) {
    error = result;
    done = true;
  });
  bool expired = channel->RunUntil(done, Clock::now() + std::chrono::milliseconds(timeoutMs));
  // Both conditions count: an attempt that succeeded or was refused just as the time ran out keeps
  // its own result.
  if (expired && error == asio::error::operation_aborted)
    throw EConnectError("no answer from " + where + " within " + std::to_string(timeoutMs / 1000) + " s",
                        error.value());
  if (!done || error) throw EConnectError("cannot connect to " + where + ": " + SocketErrorText(error), error.value());
  channel->Attach();
  return channel;
}

// An io_context that has run out of work stays stopped until restarted. After the deadline the
// loop goes on without one, because the cancelled operation's handler still refers to the caller's
// locals and has to run first.
bool TcpChannel::RunUntil(const bool& done, Deadline deadline) {
  // The deadline is the io_context's own wait, not a timer object: on
  // Windows every io_context with a timer keeps a thread for it.
  io_.restart();
  bool expired = false;
  while (!done) {
    if (deadline && !expired) {
      if (io_.run_one_until(*deadline) > 0 || done) continue;
      if (io_.stopped() && Clock::now() < *deadline) break;
      expired = true;
      asio::error_code ignored;
      socket_.cancel(ignored);
    } else if (io_.run_one() == 0) {
      break;
    }
  }
  return expired;
}

// Takes nothing until all `count` bytes are there. The limit is fixed before the loop and only a
// full read moves lastProgress_, so a peer sending a byte now and then gains no time. With a
// greeting limit of 5 s and an idle limit of 60 s, a first read must be complete 5 s after Attach.
ReadStatus TcpChannel::ReadExact(std::size_t count, std::string& bytes) {
  emptyPoll_ = false;
  if (closeRequested_) return Report(Fill::Lost);
  Deadline limit = IdleLimit();
  if (greetingLimit_ != Clock::duration::zero()) limit = Earlier(limit, attachedAt_ + greetingLimit_);
  while (end_ - start_ < count) {
    Fill fill = FillWithin(std::nullopt, limit);
    if (fill != Fill::Data) return Report(fill);
  }
  bytes.assign(buffer_.data() + start_, count);
  start_ += count;
  scanned_ = 0;
  lastProgress_ = Clock::now();
  return ReadStatus::Ok;
}

ReadStatus TcpChannel::ReadLine(int timeoutMs, std::string& line) {
  const bool waitFirst = emptyPoll_ && timeoutMs <= 0;
  emptyPoll_ = false;
  // Set when the first wait begins: a line already received needs no clock.
  Deadline deadline;
  const Deadline limit = IdleLimit();
  bool waited = !waitFirst;
  for (;;) {
    if (std::optional<ReadStatus> status = TakeLine(line)) {
      if (*status == ReadStatus::Ok) lastProgress_ = Clock::now();
      return *status;
    }
    if (timeoutMs > 0 && !deadline) deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Fill fill;
    if (deadline) {
      fill = FillWithin(deadline, limit);
    } else if (!waited) {
      // Nothing came since the last poll: wait for the next bytes.
      waited = true;
      fill = FillWithin(std::nullopt, limit);
    } else {
      fill = FillAvailable();
      if (fill == Fill::TimedOut && limit && Clock::now() >= *limit) fill = Fill::OverLimit;
      if (fill == Fill::TimedOut) emptyPoll_ = true;
    }
    if (fill == Fill::Data) continue;
    return Report(fill);
  }
}

TcpChannel::Fill TcpChannel::FillWithin(Deadline deadline, Deadline limit) {
  // With a deadline in 5 s and a limit in 3 s, the limit wins and its expiry ends the connection;
  // the other way round it is an ordinary time-out. A tie goes to the limit.
  const bool limitFirst = limit && (!deadline || *limit <= *deadline);
  if (limitFirst && Clock::now() >= *limit) return Fill::OverLimit;
  Fill fill = FillBuffer(Earlier(deadline, limit));
  if (fill == Fill::TimedOut && limitFirst) return Fill::OverLimit;
  return fill;
}

bool TcpChannel::HasCompleteLine() {
  if (closeRequested_) return false;
  const char* data = buffer_.data() + start_;
  const std::size_t size = end_ - start_;
  if (scanned_ < size && std::memchr(data + scanned_, '\n', size - scanned_)) return true;
  scanned_ = size;
  return false;
}

// TooLong leaves start_ where it is, so the next call meets the same line again; reading on does
// not skip it.
std::optional<ReadStatus> TcpChannel::TakeLine(std::string& line) {
  if (closeRequested_) return Report(Fill::Lost);
  const char* data = buffer_.data() + start_;
  const std::size_t size = end_ - start_;
  const void* found = scanned_ < size ? std::memchr(data + scanned_, '\n', size - scanned_) : nullptr;
  if (!found) {
    scanned_ = size;
    // Once more than the limit has come without a line end (a CR may still
    // stand right before the LF), no line can end within the limit.
    if (size > kMaxLineLength + 1 || (size == kMaxLineLength + 1 && data[size - 1] != '\r'))
      return ReadStatus::TooLong;
    return std::nullopt;
  }
  std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - data);
  // Worked out before the CR is dropped: for "AB\r\n" at start_ 0, length is 3 and next is 4, then
  // length becomes 2.
  const std::size_t next = start_ + length + 1;
  if (length > 0 && data[length - 1] == '\r') --length;
  if (length > kMaxLineLength) return ReadStatus::TooLong;
  line.assign(data, length);
  start_ = next;
  scanned_ = 0;
  return ReadStatus::Ok;
}

TcpChannel::Fill TcpChannel::FillBuffer(Deadline deadline) {
  if (closeRequested_ || lost_) return Fill::Lost;
  if (peerClosed_) return Fill::Closed;
  MakeRoom();
  bool done = false;
  asio::error_code error;
  std::size_t got = 0;
  socket_.async_read_some(asio::buffer(buffer_.data() + end_, buffer_.size() - end_),
                          [&](const asio::error_code& result, std::size_t count) {
                            error = result;
                            got = count;
                            done = true;
                          });
  bool expired = RunUntil(done, deadline);
  end_ += got;
  if (got > 0) return Fill::Data;
  if (!done) return Failed(asio::error::operation_aborted);
  // A close from another thread aborts the read with the same code; closeRequested_ tells the two
  // apart.
  if (expired && error == asio::error::operation_aborted && !closeRequested_) return Fill::TimedOut;
  return Failed(error);
}

TcpChannel::Fill TcpChannel::FillAvailable() {
  if (closeRequested_ || lost_) return Fill::Lost;
  if (peerClosed_) return Fill::Closed;
  MakeRoom();
  asio::error_code error;
  std::size_t got = socket_.read_some(asio::buffer(buffer_.data() + end_, buffer_.size() - end_), error);
  end_ += got;
  if (got > 0) return Fill::Data;
  if (error == asio::error::would_block || error == asio::error::try_again) return Fill::TimedOut;
  return Failed(error);
}

TcpChannel::Fill TcpChannel::Failed(const asio::error_code& error) {
  if (error == asio::error::eof && !closeRequested_ && !PeerReset()) {
    peerClosed_ = true;
    return Fill::Closed;
  }
  lost_ = true;
  return Fill::Lost;
}

bool TcpChannel::PeerReset() {
  // The end of the stream is an orderly end only while the connection is
  // still half open. A reset is handed out as an error once only: under
  // Wine the system's own watch over the socket takes it before our read
  // comes, and the read then finds just the end of the stream. A send of
  // no bytes puts nothing on the wire, and the system refuses it once the
  // connection is gone, however the reset was told.
#ifdef _WIN32
  return ::send(socket_.native_handle(), "", 0, 0) < 0;
#else
  return ::send(socket_.native_handle(), "", 0, MSG_NOSIGNAL) < 0;
#endif
}

ReadStatus TcpChannel::Report(Fill fill) {
  switch (fill) {
    case Fill::Data: return ReadStatus::Ok;
    case Fill::TimedOut: return ReadStatus::TimedOut;
    // The socket is not shut here, so the peer's orderly close alone does not give up the place.
    case Fill::Closed: open_ = false; return ReadStatus::Closed;
    case Fill::OverLimit:
      // The peer held the connection too long without a word: it is ours to close.
      lost_ = true;
      CloseNow();
      return ReadStatus::Lost;
    case Fill::Lost: break;
  }
  open_ = false;
  // The posted Shut runs only when the io_context does, and a read or write that returns early
  // never gets that far.
  if (closeRequested_) CloseNow();
  return ReadStatus::Lost;
}

// scanned_ counts from start_, so it survives the move. With start_ 100, end_ 300 and a buffer of
// 65536, only 65236 bytes are free: the 200 waiting bytes move to the front and the buffer grows
// to 65736.
void TcpChannel::MakeRoom() {
  if (start_ == end_) {
    start_ = end_ = 0;
    scanned_ = 0;
  } else if (start_ > 0 && buffer_.size() - end_ < kChunk) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() - end_ < kChunk) buffer_.resize(end_ + kChunk);
}

bool TcpChannel::WriteLine(std::string_view bytes) {
  std::string line;
  line.reserve(bytes.size() + 2);
  line.append(bytes).append("\r\n");
  return Write(line);
}

bool TcpChannel::Write(std::string_view bytes) {
  if (closeRequested_) {
    Report(Fill::Lost);
    return false;
  }
  if (lost_ || !socket_.is_open()) return false;
  bool done = false;
  asio::error_code error;
  asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()),
                    [&](const asio::error_code& result, std::size_t) {
                      error = result;
                      done = true;
                    });
  // A peer that stops reading holds the write up; the idle limit bounds it.
  bool expired = RunUntil(done, IdleLimit());
  if (done && !error) {
    lastProgress_ = Clock::now();
    return true;
  }
  // Part of the bytes may already be out, so the stream cannot be taken up again and the channel
  // counts as lost.
  lost_ = true;
  Report(expired && !closeRequested_ ? Fill::OverLimit : Fill::Lost);
  return false;
}

void TcpChannel::Close() {
  // Set before the post, so that an owner woken by the aborted operation already finds it and
  // reports Lost, not a time-out.
  closeRequested_ = true;
  if (std::this_thread::get_id() == owner_.load()) {
    CloseNow();
  } else {
    // The owner learns of it from its next read or write (IsOpen stays
    // true until then), so that the pass that meets it reports the loss.
    asio::post(io_, [this] { Shut(); });
  }
}

void TcpChannel::CloseNow() {
  open_ = false;
  Shut();
}

void TcpChannel::Shut() {
  // Shut may run twice, from the post and from CloseNow; the callback is cleared before it is
  // called, so the place is given up once.
  if (giveUpPlace_ && !keepPlace_) {
    std::function<void()> giveUp = std::move(giveUpPlace_);
    giveUpPlace_ = nullptr;
    giveUp();
  }
  asio::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

}  // namespace server
