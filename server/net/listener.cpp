#include "server/net/listener.h"

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/net/address_list.h"
#include "server/net/listen_socket.h"
#include "server/net/socket_error_text.h"
#include "server/net/tcp_channel.h"

namespace server {
namespace {

struct Worker {
  std::unique_ptr<TcpChannel> channel;
  std::string peer;
  std::thread thread;
  bool counts = true;  // toward the limit; guarded by the listener's mutex
};

}  // namespace

struct Listener::Impl {
  explicit Impl(ConnectionHandler& handler) : handler(handler) {}

  void Start();
  void Stop();
  bool DisconnectAll();
  void AcceptNext();
  void Accepted(const asio::error_code& error);
  void Serve(const std::shared_ptr<Worker>& worker);
  void Ended(const std::shared_ptr<Worker>& worker);
  void GiveUpPlace(Worker& worker);
  void Refuse(const std::string& peer);
  bool Admits(const std::string& peer);
  void OverLimit(const std::string& peer, bool addressShare);
  void Report(const std::string& peer, std::exception_ptr error);
  void JoinEnded();

  ConnectionHandler& handler;
  int port = kDefaultPort;
  std::string localAddress = "0.0.0.0";
  std::string allowText;
  AddressList allow;  // read from allowText at Start
  std::atomic<int> perAddress{kDefaultPerAddress};

  // Accepting runs on a thread of its own; everything here but `listening`
  // and `boundPort` is touched only by it while it runs.
  asio::io_context acceptIo;
  std::optional<asio::ip::tcp::acceptor> acceptor;
  std::unique_ptr<TcpChannel> pending;  // the next connection is accepted into it
  bool stopping = false;
  std::thread acceptThread;
  std::atomic<bool> listening{false};
  std::atomic<int> boundPort{0};

  std::mutex mutex;  // guards the lists of workers
  std::condition_variable workerEnded;
  std::vector<std::shared_ptr<Worker>> active;  // running
  int counted = 0;                              // those of them that count toward the limit
  std::vector<std::shared_ptr<Worker>> ended;   // finished, to be joined
};

void Listener::Impl::Start() {
  if (listening) return;
  if (port < 0 || port > 65535)
    throw EListenError("the port " + std::to_string(port) + " is not between 0 and 65535", 0);
  asio::error_code error;
  asio::ip::address address = asio::ip::make_address(localAddress, error);
  if (error) throw EListenError("\"" + localAddress + "\" is not an IP address", error.value());
  try {
    allow = AddressList::Parse(allowText);
  } catch (const EAddressListError& e) {
    throw EListenError(e.what(), 0);
  }
  asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port));

  asio::ip::tcp::acceptor socket(acceptIo);
  socket.open(endpoint.protocol(), error);
  if (!error) PrepareListenSocket(socket, error);
  if (!error) socket.bind(endpoint, error);
  if (!error) socket.listen(asio::socket_base::max_listen_connections, error);
  if (error) throw EListenError(SocketErrorText(error), error.value());
  boundPort = socket.local_endpoint(error).port();

  acceptor.emplace(std::move(socket));
  stopping = false;
  acceptIo.restart();
  AcceptNext();
  listening = true;
  acceptThread = std::thread([this] { acceptIo.run(); });
}

void Listener::Impl::Stop() {
  if (acceptThread.joinable()) {
    asio::post(acceptIo, [this] {
      stopping = true;
      asio::error_code ignored;
      acceptor->close(ignored);
    });
    // run() returns once the cancelled accept has completed: no work is left.
    acceptThread.join();
  }
  acceptor.reset();
  pending.reset();
  listening = false;

  DisconnectAll();
  {
    std::unique_lock lock(mutex);
    workerEnded.wait(lock, [this] { return active.empty(); });
  }
  JoinEnded();
}

bool Listener::Impl::DisconnectAll() {
  std::lock_guard lock(mutex);
  bool any = false;
  for (const std::shared_ptr<Worker>& worker : active) {
    if (worker->channel->IsOpen()) any = true;
    worker->channel->Close();
  }
  return any;
}

void Listener::Impl::AcceptNext() {
  // Straight into the socket of the connection's own channel.
  pending = std::make_unique<TcpChannel>();
  acceptor->async_accept(pending->Socket(), [this](const asio::error_code& error) { Accepted(error); });
}

void Listener::Impl::Accepted(const asio::error_code& error) {
  if (stopping || error == asio::error::operation_aborted) return;
  if (error) {
    // Out of descriptors or the like: try again shortly instead of spinning.
    // (No asio timer: on Windows each one costs its io_context a thread.)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!stopping) AcceptNext();
    return;
  }
  JoinEnded();
  std::unique_ptr<TcpChannel> channel = std::move(pending);
  asio::error_code ignored;
  std::string peer = channel->Socket().remote_endpoint(ignored).address().to_string();
  if (!allow.AllowsEveryAddress() && !allow.Allows(peer)) {
    channel.reset();
    Refuse(peer);
    AcceptNext();
    return;
  }
  if (!Admits(peer)) {
    channel.reset();
    AcceptNext();
    return;
  }
  bool addressShare = false;
  {
    std::lock_guard lock(mutex);
    const int sameAddress = static_cast<int>(std::count_if(active.begin(), active.end(), [&](const auto& worker) {
      return worker->counts && worker->peer == peer;
    }));
    addressShare = counted < kMaxConnections && sameAddress >= perAddress;
    if (counted < kMaxConnections && sameAddress < perAddress) {
      auto worker = std::make_shared<Worker>();
      worker->channel = std::move(channel);
      worker->peer = peer;
      Worker* place = worker.get();
      worker->channel->OnClosing([this, place] { GiveUpPlace(*place); });
      active.push_back(worker);
      ++counted;
      try {
        worker->thread = std::thread([this, worker] { Serve(worker); });
      } catch (const std::system_error&) {
        active.pop_back();
        --counted;
        channel = std::move(worker->channel);
      }
    }
  }
  // Over the limit, or over the address's share: closed at once, with nothing sent.
  if (channel) {
    channel.reset();
    OverLimit(peer, addressShare);
  }
  AcceptNext();
}

void Listener::Impl::Serve(const std::shared_ptr<Worker>& worker) {
  TcpChannel& channel = *worker->channel;
  channel.Attach();
  // No failure may leave the thread: the handler reports its own, hears of
  // any its steps let out, and the connection ends.
  bool connected = false;
  try {
    connected = handler.Connect(channel);
  } catch (...) {
    Report(channel.PeerAddress(), std::current_exception());
  }
  if (connected) {
    try {
      while (channel.IsOpen() && handler.Execute(channel)) {}
    } catch (...) {
      Report(channel.PeerAddress(), std::current_exception());
    }
  }
  try {
    handler.Disconnect(channel);
  } catch (...) {
    Report(channel.PeerAddress(), std::current_exception());
  }
  channel.Close();
  Ended(worker);
}

void Listener::Impl::Refuse(const std::string& peer) {
  try {
    handler.Refused(peer);
  } catch (...) {
    Report(peer, std::current_exception());
  }
}

bool Listener::Impl::Admits(const std::string& peer) {
  try {
    return handler.Admits(peer);
  } catch (...) {
    Report(peer, std::current_exception());
    return false;
  }
}

void Listener::Impl::OverLimit(const std::string& peer, bool addressShare) {
  try {
    handler.OverLimit(peer, addressShare);
  } catch (...) {
    Report(peer, std::current_exception());
  }
}

void Listener::Impl::Report(const std::string& peer, std::exception_ptr error) {
  try {
    handler.Failed(peer, std::move(error));
  } catch (...) {
    // Telling is the handler's job, through the log, and that has just
    // failed as well: there is nobody left to tell, and the thread must go on.
  }
}

void Listener::Impl::GiveUpPlace(Worker& worker) {
  std::lock_guard lock(mutex);
  if (!worker.counts) return;
  worker.counts = false;
  --counted;
}

void Listener::Impl::Ended(const std::shared_ptr<Worker>& worker) {
  GiveUpPlace(*worker);
  std::lock_guard lock(mutex);
  active.erase(std::find(active.begin(), active.end(), worker));
  ended.push_back(worker);
  // The ending worker no longer counts: the last one to end says so, before
  // a connection accepted from now on can reach its connect step.
  if (active.empty()) {
    try {
      handler.LastWorkerEnded();
    } catch (...) {
      Report(worker->channel->PeerAddress(), std::current_exception());
    }
  }
  workerEnded.notify_all();
}

void Listener::Impl::JoinEnded() {
  std::vector<std::shared_ptr<Worker>> finished;
  {
    std::lock_guard lock(mutex);
    finished.swap(ended);
  }
  for (const std::shared_ptr<Worker>& worker : finished) worker->thread.join();
}

Listener::Listener(ConnectionHandler& handler) : impl_(std::make_unique<Impl>(handler)) {}

Listener::~Listener() { Stop(); }

void Listener::SetListenPort(int port) { impl_->port = port; }

void Listener::SetLocalAddress(const std::string& address) { impl_->localAddress = address; }

void Listener::SetPerAddressLimit(int limit) { impl_->perAddress = limit < 1 ? 1 : limit; }

void Listener::SetAllowList(const std::string& text) { impl_->allowText = text; }

int Listener::Port() const { return impl_->listening ? impl_->boundPort.load() : impl_->port; }

void Listener::Start() { impl_->Start(); }

void Listener::Stop() { impl_->Stop(); }

bool Listener::IsListening() const { return impl_->listening; }

bool Listener::DisconnectAll() { return impl_->DisconnectAll(); }

}  // namespace server
