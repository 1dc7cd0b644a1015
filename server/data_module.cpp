#include "server/data_module.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/client_registry.h"
#include "server/dialogue.h"
#include "server/exchange_end.h"
#include "server/name_guess_guard.h"
#include "server/ordered_host.h"
#include "server/peer_log.h"
#include "server/table_staging.h"
#include "server/texts.h"

namespace server {
namespace {

// What follows the peer's address in the log line about a failure.
std::string FailurePiece(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return " - " + std::string(e.what());
  } catch (...) {
    // Neither ours nor the library's: it carries no text.
    return Texts().unexpectedFailure;
  }
}

}  // namespace

struct TDM::Impl {
  explicit Impl(Host& outer) : host(outer) {}
  ~Impl();

  void NoteUnknownAgent(const std::string& address, const RunningSettings& settings);
  void TellEndedLockouts();

  // The only way to the host: every request reaches it through here, one at a time.
  OrderedHost host;
  ClientRegistry registry;

  NameGuessGuard guard;
  // Started with the first lock-out: logs the end of each as it comes.
  std::thread lockoutWatch;
  std::mutex watchMutex;
  std::condition_variable watchWake;
  bool stopping = false;
};

TDM::Impl::~Impl() {
  {
    std::lock_guard lock(watchMutex);
    stopping = true;
  }
  watchWake.notify_all();
  if (lockoutWatch.joinable()) lockoutWatch.join();
}

void TDM::Impl::NoteUnknownAgent(const std::string& address, const RunningSettings& settings) {
  const auto lockout = std::chrono::seconds(settings.lockoutSeconds);
  if (!guard.NoteUnknownName(address, settings.guesses, lockout, NameGuessGuard::Clock::now())) return;
  PeerLog(host, address, false)
      .Always(LockoutStartedText(settings.guesses, static_cast<int>(NameGuessGuard::kWindow.count()),
                                 settings.lockoutSeconds / 60));
  std::lock_guard lock(watchMutex);
  if (!lockoutWatch.joinable()) lockoutWatch = std::thread([this] { TellEndedLockouts(); });
  watchWake.notify_all();
}

void TDM::Impl::TellEndedLockouts() {
  std::unique_lock lock(watchMutex);
  while (!stopping) {
    std::optional<NameGuessGuard::Clock::time_point> next = guard.NextEnd();
    if (next) {
      watchWake.wait_until(lock, *next);
    } else {
      watchWake.wait(lock);
    }
    std::vector<std::string> ended = guard.TakeEnded(NameGuessGuard::Clock::now());
    lock.unlock();
    for (const std::string& address : ended) {
      try {
        PeerLog(host, address, false).Always(LockoutEndedText());
      } catch (...) {
        // The log failed; the lock-out has ended all the same.
      }
    }
    lock.lock();
  }
}

TDM::TDM(Host& host) : impl_(std::make_unique<Impl>(host)) {}

TDM::~TDM() = default;

bool TDM::TCPServerConnect(Channel& channel) {
  try {
    Host& host = impl_->host;
    host.EnableParametersMenu(false);
    host.EnableConnectionMenu(true);
    std::string address = channel.PeerAddress();
    PeerLog(host, address, false).Always(Texts().connected);
    // A record left by an earlier connection object at this place is stale.
    impl_->registry.Remove(channel);
    TClientData& record = impl_->registry.Add(std::make_unique<TClientData>(address, &channel));
    record.connectionNumber = NextConnectionNumber();
    record.exchange.started = UnixTimeNow();
    SetState(record, ExchangeState::AwaitingGreeting);
    return true;
  } catch (...) {
    channel.Close();
    // Should the log be what failed, this throws again, and the listener
    // makes its own attempt.
    ConnectionFailed(channel.PeerAddress(), std::current_exception());
    return false;
  }
}

bool TDM::TCPServerExecute(Channel& channel) {
  if (!channel.IsOpen()) return false;
  // Looked up once for all the lines that have arrived together: with many
  // handhelds sending at once, a lookup per line made every worker wait on
  // the registry's lock. Only this worker removes its own record.
  TClientData* record = impl_->registry.FindClientData(channel);
  if (!record) {
    // Without a record the connection can never make progress.
    channel.Close();
    return false;
  }
  // Records of lines that arrived together share one write, but none waits
  // in memory while this pass may wait for the handheld.
  if (!channel.HasCompleteLine()) {
    try {
      CommitReceived(*record);
    } catch (const std::exception& error) {
      // Records that cannot be stored end the exchange, their error alone on its line.
      record->exchange.result = ExchangeResult::Failed;
      record->exchange.lastError = error.what();
      PeerLog(impl_->host, record->peerAddress, false).Line(error.what());
      channel.Close();
      return false;
    }
  }
  // One reading of the settings serves the lines that have arrived together
  // (the window program lets them change only while no one is connected).
  RunningSettings settings = impl_->host.Settings();
  Dialogue dialogue(channel, *record, impl_->host, settings);
  bool goOn = dialogue.Pass();
  // The further passes take lines already received and never wait.
  while (goOn && dialogue.TookInput() && channel.IsOpen() && channel.HasCompleteLine()) goOn = dialogue.Pass();
  if (dialogue.NamedUnknownAgent()) impl_->NoteUnknownAgent(record->peerAddress, settings);
  return goOn;
}

void TDM::TCPServerDisconnect(Channel& channel) {
  std::unique_ptr<TClientData> record = impl_->registry.Remove(channel);
  std::string address = channel.PeerAddress();
  if (address.empty() && record) address = record->peerAddress;
  PeerLog log(impl_->host, address, false);
  try {
    if (address.empty()) {
      log.Line(Texts().disconnectedNoAddress);
    } else {
      log.Always(Texts().disconnected);
    }
    try {
      // Closing a received table writes its final header.
      if (record) FreeTables(*record);
    } catch (...) {
      const std::string piece = FailurePiece(std::current_exception());
      if (record) {
        record->exchange.result = ExchangeResult::Failed;
        record->exchange.lastError = PieceText(piece);
      }
      log.Always(piece);
    }
    // The ends the dialogue did not see: a worker's step let a failure out,
    // or the received records could not be stored.
    if (record) RecordExchangeEnd(*record, impl_->host, impl_->host.Settings().path);
  } catch (...) {
    // The log itself failed: there is nowhere left to report it, and the
    // record is freed all the same.
  }
}

void TDM::AllConnectionsEnded() {
  impl_->host.EnableParametersMenu(true);
  impl_->host.EnableConnectionMenu(false);
}

void TDM::AddressRefused(const std::string& peerAddress) {
  PeerLog(impl_->host, peerAddress, false).Always(RefusedAddressText());
  impl_->host.ConnectionRefused(RefusalReason::AllowList);
}

bool TDM::AdmitsAddress(const std::string& peerAddress) {
  if (!impl_->guard.IsLockedOut(peerAddress, NameGuessGuard::Clock::now())) return true;
  impl_->host.ConnectionRefused(RefusalReason::LockedOut);
  return false;
}

void TDM::ConnectionOverLimit(const std::string& /*peerAddress*/, bool addressShare) {
  impl_->host.ConnectionRefused(addressShare ? RefusalReason::AddressShare : RefusalReason::AllPlacesTaken);
}

void TDM::ConnectionFailed(const std::string& peerAddress, std::exception_ptr error) {
  PeerLog(impl_->host, peerAddress, false).Always(FailurePiece(error));
}

void TDM::Log(const std::string& ansiLine) { impl_->host.AddLogLine(ansiLine); }

}  // namespace server
