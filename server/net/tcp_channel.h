#pragma once
// A Channel over one TCP connection.
//
// Every socket operation runs on the thread that owns the connection, in the
// connection's own io_context: a read that waits with a deadline is an
// asynchronous read run on that thread until it completes or the deadline
// passes, so an idle connection costs no CPU and needs no thread beyond its
// owner. Close() may come from
// any thread (break all connections, stop); from another thread it is posted
// to the io_context, where it cancels whatever the owner is waiting on.
//
// Incoming bytes collect in one buffer; lines are cut from it, so bytes that
// arrive before a time-out stay for the next read.
//
// A line read with a zero time-out takes only what has arrived; when the
// read before it found nothing either, it first waits until more bytes
// arrive or the connection ends, so that a worker polling with a zero
// time-out does not spin, and a close or a limit met while it waits is
// told by that read, as with any other time-out.
#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/exception.h"
#include "server/channel.h"

namespace server {

// A client connection that could not be made; the text says why.
class EConnectError : public ESystemError {
public:
  using ESystemError::ESystemError;
};

class TcpChannel final : public Channel {
public:
  // Not connected yet: an acceptor accepts into Socket(), then the owning
  // thread calls Attach().
  TcpChannel();
  ~TcpChannel() override;
  TcpChannel(const TcpChannel&) = delete;
  TcpChannel& operator=(const TcpChannel&) = delete;

  asio::ip::tcp::socket& Socket() { return socket_; }
  // Makes the calling thread the owner and notes the peer's address.
  void Attach();

  // A client connection, owned by the calling thread. Waits at most
  // `timeoutMs` for it. Throws EConnectError.
  static std::unique_ptr<TcpChannel> Connect(const std::string& host, std::uint16_t port, int timeoutMs = 10000);

  std::string PeerAddress() const override { return peerAddress_; }
  // Open until this side has learnt of the end: a close asked from another
  // thread is told to the owner by its next read or write, so that the pass
  // that meets it reports it as any other loss.
  bool IsOpen() const override { return open_; }
  ReadStatus ReadExact(std::size_t count, std::string& bytes) override;
  ReadStatus ReadLine(int timeoutMs, std::string& line) override;
  bool HasCompleteLine() override;
  bool WriteLine(std::string_view bytes) override;
  void Close() override;
  void SetLimits(int greetingMs, int idleMs) override;
  void KeepPlaceUntilEnd() override { keepPlace_ = true; }

  // The bytes as they are, in one write; false when the write failed.
  bool Write(std::string_view bytes);
  // Called once, on the owning thread, right before the connection is
  // closed from this side (unless KeepPlaceUntilEnd was asked), so that a
  // peer that sees the close finds the place already free.
  void OnClosing(std::function<void()> giveUpPlace) { giveUpPlace_ = std::move(giveUpPlace); }

private:
  using Clock = std::chrono::steady_clock;
  using Deadline = std::optional<Clock::time_point>;
  enum class Fill { Data, TimedOut, Closed, Lost, OverLimit };

  // Takes a complete line from the buffer; nullopt when there is none yet.
  std::optional<ReadStatus> TakeLine(std::string& line);
  // Reads what the socket has, waiting until `deadline` (none: as long as it
  // takes) for at least one byte.
  Fill FillBuffer(Deadline deadline);
  // FillBuffer until the earlier of `deadline` and `limit`; OverLimit when
  // the limit came first.
  Fill FillWithin(Deadline deadline, Deadline limit);
  // The end of the wait the idle limit allows, from the last progress.
  Deadline IdleLimit() const;
  static Deadline Earlier(Deadline a, Deadline b);
  // Reads what has already arrived without waiting.
  Fill FillAvailable();
  Fill Failed(const asio::error_code& error);
  // True when the peer has reset the connection, however the read told it.
  bool PeerReset();
  // The caller's answer for a fill; an end of the connection closes it.
  ReadStatus Report(Fill fill);
  // Runs the io_context until `done`, cancelling the socket's operations at
  // `deadline`; true when the deadline came first.
  bool RunUntil(const bool& done, Deadline deadline);
  void MakeRoom();
  void CloseNow();
  // Gives up the place and closes the socket, leaving IsOpen to the owner.
  void Shut();

  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  std::string peerAddress_;
  std::atomic<std::thread::id> owner_;
  std::atomic<bool> open_{false};
  std::atomic<bool> closeRequested_{false};
  bool peerClosed_ = false;  // an orderly end of the peer's stream was read
  bool lost_ = false;        // the connection broke or was closed by us
  bool emptyPoll_ = false;   // the last line read found nothing and waited for nothing
  bool keepPlace_ = false;
  std::function<void()> giveUpPlace_;
  Clock::duration greetingLimit_{};  // zero: none
  Clock::duration idleLimit_{};
  Clock::time_point attachedAt_ = Clock::now();
  Clock::time_point lastProgress_ = Clock::now();

  std::string buffer_;     // received bytes: [start_, end_) not yet taken
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::size_t scanned_ = 0;  // bytes from start_ already known to hold no LF
};

}  // namespace server
