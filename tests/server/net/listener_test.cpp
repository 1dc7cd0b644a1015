// The listener with real loopback connections and small handlers of the
// tests' own: the connection limit, time-outs, line limits, the ends of a
// connection, breaking all connections, stopping, a busy port, and what it
// tells its handler besides the steps (the last worker's end, a refused
// peer, a step that throws).
#include "server/net/listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/server/net/loopback_client.h"

using server::Channel;
using server::Listener;
using server::ReadStatus;
using testing_support::LoopbackClient;

namespace {

constexpr auto kGuard = std::chrono::seconds(20);  // a fault fails instead of hanging

// Counts events, keeps their order and lets the test wait for them.
class Events {
public:
  void Note(const std::string& event) {
    std::lock_guard lock(mutex_);
    ++counts_[event];
    order_.push_back(event);
    changed_.notify_all();
  }
  std::vector<std::string> Order() {
    std::lock_guard lock(mutex_);
    return order_;
  }
  bool WaitFor(const std::string& event, int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGuard, [&] { return counts_[event] >= count; });
  }
  int Count(const std::string& event) {
    std::lock_guard lock(mutex_);
    return counts_[event];
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> counts_;
  std::vector<std::string> order_;
};

// The listener's notices besides the steps, noted: "last ended", and
// "refused" and "failed" with what came with them.
class NoticedHandler : public server::ConnectionHandler {
public:
  explicit NoticedHandler(Events& events) : events_(events) {}

  void LastWorkerEnded() override { events_.Note("last ended"); }
  void Refused(const std::string& peerAddress) override {
    Keep(refused_, peerAddress);
    events_.Note("refused");
  }
  void Failed(const std::string& peerAddress, std::exception_ptr error) override {
    std::string reason = "not a std::exception";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
    Keep(failures_, peerAddress + ": " + reason);
    events_.Note("failed");
  }
  std::vector<std::string> RefusedPeers() { return Copy(refused_); }
  std::vector<std::string> Failures() { return Copy(failures_); }

protected:
  Events& events_;

private:
  void Keep(std::vector<std::string>& list, const std::string& entry) {
    std::lock_guard lock(mutex_);
    list.push_back(entry);
  }
  std::vector<std::string> Copy(const std::vector<std::string>& list) {
    std::lock_guard lock(mutex_);
    return list;
  }
  std::mutex mutex_;
  std::vector<std::string> refused_;
  std::vector<std::string> failures_;
};

std::string Name(ReadStatus status) {
  switch (status) {
    case ReadStatus::Ok: return "ok";
    case ReadStatus::TimedOut: return "timed out";
    case ReadStatus::Closed: return "closed";
    case ReadStatus::Lost: return "lost";
    case ReadStatus::TooLong: return "too long";
  }
  return "?";
}

// Answers each line with "ECHO " and the line, and ends the connection on
// any read that is neither a line nor a time-out.
class EchoHandler : public NoticedHandler {
public:
  explicit EchoHandler(Events& events, int timeoutMs) : NoticedHandler(events), timeoutMs_(timeoutMs) {}

  bool Connect(Channel&) override {
    events_.Note("connect");
    return true;
  }
  bool Execute(Channel& channel) override {
    std::string line;
    ReadStatus status = channel.ReadLine(timeoutMs_, line);
    events_.Note(Name(status));
    if (status == ReadStatus::Ok) return channel.WriteLine("ECHO " + line);
    if (status == ReadStatus::TimedOut) return true;
    channel.Close();
    return false;
  }
  void Disconnect(Channel&) override { events_.Note("disconnect"); }

private:
  int timeoutMs_;
};

// Ends the connection on "bye", the way the dialogue ends an exchange, and
// then holds its worker in the disconnect step until the test lets it go;
// with "bye wait" it keeps its place as a worker that waits for the
// operator does.
class EndingHandler : public NoticedHandler {
public:
  explicit EndingHandler(Events& events) : NoticedHandler(events) {}

  bool Connect(Channel&) override { return true; }
  bool Execute(Channel& channel) override {
    std::string line;
    ReadStatus status = channel.ReadLine(1000, line);
    if (status == ReadStatus::TimedOut) return true;
    if (status == ReadStatus::Ok && line == "hello") return channel.WriteLine("ECHO hello");
    if (status == ReadStatus::Ok && line == "bye wait") channel.KeepPlaceUntilEnd();
    channel.Close();
    return false;
  }
  void Disconnect(Channel&) override {
    events_.Note("finishing");
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return free_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    free_ = true;
    released_.notify_all();
  }

private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool free_ = false;
};

class ListenerTest : public ::testing::Test {
protected:
  void StartWith(int timeoutMs) {
    handler_ = std::make_unique<EchoHandler>(events_, timeoutMs);
    listener_ = std::make_unique<Listener>(*handler_);
    listener_->SetLocalAddress("127.0.0.1");
    listener_->SetListenPort(0);
    // The clients all come from 127.0.0.1: each may take every place.
    listener_->SetPerAddressLimit(Listener::kMaxConnections);
    listener_->Start();
  }
  int Port() const { return listener_->Port(); }
  std::unique_ptr<LoopbackClient> Served() {
    auto client = std::make_unique<LoopbackClient>(Port());
    client->Send("hello\n");
    EXPECT_EQ(client->ReadLine(), "ECHO hello");
    return client;
  }
  Events events_;
  std::unique_ptr<EchoHandler> handler_;
  std::unique_ptr<Listener> listener_;
};

TEST_F(ListenerTest, EleventhConnectionIsClosedAtOnceWithNothingSent) {
  StartWith(1000);
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < Listener::kMaxConnections; ++i) clients.push_back(Served());

  LoopbackClient eleventh(Port());
  EXPECT_TRUE(eleventh.EndsWithNothingSent());
  EXPECT_EQ(events_.Count("connect"), Listener::kMaxConnections);

  // The ten are served on; once they are gone there is room again.
  clients.front()->Send("still here\n");
  EXPECT_EQ(clients.front()->ReadLine(), "ECHO still here");
  for (auto& client : clients) client->Close();
  ASSERT_TRUE(events_.WaitFor("last ended", 1));
  Served();
}

TEST_F(ListenerTest, HandheldThatReconnectsAfterTheCloseFindsAPlace) {
  EndingHandler ending(events_);
  Listener listener(ending);
  listener.SetLocalAddress("127.0.0.1");
  listener.SetListenPort(0);
  listener.SetPerAddressLimit(Listener::kMaxConnections);
  listener.Start();
  auto served = [&] {
    auto client = std::make_unique<LoopbackClient>(listener.Port());
    client->Send("hello\n");
    EXPECT_EQ(client->ReadLine(), "ECHO hello");
    return client;
  };
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < Listener::kMaxConnections; ++i) clients.push_back(served());

  // The server ends one exchange; its worker is still finishing when the
  // handheld, having seen the close, comes back.
  clients.front()->Send("bye\n");
  EXPECT_TRUE(clients.front()->EndsWithNothingSent());
  ASSERT_TRUE(events_.WaitFor("finishing", 1));
  clients.front() = served();

  // One that waits for the operator after the close keeps its place.
  clients.back()->Send("bye wait\n");
  EXPECT_TRUE(clients.back()->EndsWithNothingSent());
  ASSERT_TRUE(events_.WaitFor("finishing", 2));
  LoopbackClient refused(listener.Port());
  EXPECT_TRUE(refused.EndsWithNothingSent());

  ending.Release();
  for (auto& client : clients) client->Close();
  listener.Stop();
}

TEST_F(ListenerTest, AddressOutsideTheAllowListIsClosedUnreadAndToldOnce) {
  handler_ = std::make_unique<EchoHandler>(events_, 1000);
  listener_ = std::make_unique<Listener>(*handler_);
  listener_->SetListenPort(0);
  listener_->SetLocalAddress("127.0.0.1");
  listener_->SetAllowList("127.0.0.1, 10.0.0.0/8");
  listener_->SetPerAddressLimit(Listener::kMaxConnections);
  listener_->Start();

  LoopbackClient stranger(Port(), "127.0.0.2");
  stranger.Send("hello\n");
  EXPECT_TRUE(stranger.EndsWithNothingSent());
  ASSERT_TRUE(events_.WaitFor("refused", 1));
  EXPECT_EQ(events_.Count("connect"), 0);  // the dialogue never saw it
  EXPECT_EQ(handler_->RefusedPeers(), std::vector<std::string>{"127.0.0.2"});

  // Refused peers take no place: ten allowed ones are still served.
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < Listener::kMaxConnections; ++i) clients.push_back(Served());
  EXPECT_EQ(handler_->RefusedPeers().size(), 1u);
}

TEST(ListenerSettings, UnreadableAllowListKeepsTheListenerStopped) {
  Events events;
  EchoHandler handler(events, 1000);
  Listener listener(handler);
  listener.SetLocalAddress("127.0.0.1");
  listener.SetListenPort(0);
  listener.SetAllowList("192.168.1.0/24, 192.168.2.300");
  try {
    listener.Start();
    FAIL() << "started with an unreadable allow-list";
  } catch (const server::EListenError& e) {
    EXPECT_NE(std::string(e.what()).find("192.168.2.300"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(listener.IsListening());
}

TEST_F(ListenerTest, SilentHandheldKeepsItsConnectionThroughTimeOuts) {
  StartWith(1000);
  LoopbackClient client(Port());
  ASSERT_TRUE(events_.WaitFor("timed out", 2));
  client.Send("late\n");
  EXPECT_EQ(client.ReadLine(), "ECHO late");
  EXPECT_EQ(events_.Count("disconnect"), 0);
}

TEST_F(ListenerTest, ZeroTimeOutDoesNotSpinOnAnIdleConnection) {
  StartWith(0);
  LoopbackClient client(Port());
  ASSERT_TRUE(events_.WaitFor("timed out", 1));
  // Time in which a worker that polls would have run thousands of passes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  client.Send("x\n");
  EXPECT_EQ(client.ReadLine(), "ECHO x");
  EXPECT_LT(events_.Count("timed out"), 10);
}

TEST_F(ListenerTest, LineOverTheLimitEndsTheConnection) {
  StartWith(1000);
  LoopbackClient client(Port());
  client.Send(std::string(Channel::kMaxLineLength + 1, 'a') + "\n");
  EXPECT_TRUE(client.EndsWithNothingSent());
  EXPECT_TRUE(events_.WaitFor("disconnect", 1));
  EXPECT_EQ(events_.Count("too long"), 1);
}

TEST_F(ListenerTest, OrderlyCloseAndLostConnectionAreToldApart) {
  if (!LoopbackClient::kCanReset) GTEST_SKIP() << "the test client cannot reset a connection here";
  StartWith(1000);
  LoopbackClient orderly(Port());
  orderly.Close();
  ASSERT_TRUE(events_.WaitFor("closed", 1));
  LoopbackClient broken(Port());
  broken.Reset();
  ASSERT_TRUE(events_.WaitFor("lost", 1));
  EXPECT_TRUE(events_.WaitFor("disconnect", 2));
  EXPECT_EQ(events_.Count("closed"), 1);
  EXPECT_EQ(events_.Count("lost"), 1);
}

TEST_F(ListenerTest, DisconnectAllClosesEveryConnection) {
  StartWith(1000);
  EXPECT_FALSE(listener_->DisconnectAll());
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(Served());

  EXPECT_TRUE(listener_->DisconnectAll());
  for (auto& client : clients) EXPECT_TRUE(client->EndsWithNothingSent());
  EXPECT_TRUE(events_.WaitFor("disconnect", 3));
  // The last worker to end tells it, once for the three.
  EXPECT_TRUE(events_.WaitFor("last ended", 1));
  EXPECT_EQ(events_.Count("last ended"), 1);
  EXPECT_TRUE(listener_->IsListening());
  Served();
}

TEST_F(ListenerTest, StopEndsEveryWorkerAndTheListenerStartsAgain) {
  StartWith(1000);
  auto first = Served();
  auto second = Served();
  listener_->Stop();
  // Every disconnect step has run by the time Stop returns.
  EXPECT_EQ(events_.Count("disconnect"), 2);
  EXPECT_FALSE(listener_->IsListening());
  EXPECT_TRUE(first->EndsWithNothingSent());
  EXPECT_TRUE(second->EndsWithNothingSent());

  listener_->Start();
  Served();
}

TEST_F(ListenerTest, BusyPortGivesTheSystemsReason) {
  StartWith(1000);
  EchoHandler otherHandler(events_, 1000);
  Listener other(otherHandler);
  other.SetLocalAddress("127.0.0.1");
  other.SetListenPort(Port());
  try {
    other.Start();
    FAIL() << "a second listener took a port in use";
  } catch (const server::EListenError& e) {
    EXPECT_NE(std::string(e.what()), "");
    // The system's words or its code, never a library's placeholder.
    EXPECT_EQ(std::string(e.what()).find("asio."), std::string::npos) << e.what();
    EXPECT_NE(e.Code(), 0);
  }
  EXPECT_FALSE(other.IsListening());

  const int port = Port();
  listener_->Stop();
  other.Start();
  EXPECT_EQ(other.Port(), port);
}

TEST(ListenerSettings, UnusablePortOrAddressIsRefusedWithAReason) {
  Events events;
  EchoHandler handler(events, 1000);
  struct Case {
    const char* address;
    int port;
  };
  const Case cases[] = {{"127.0.0.1", 65536}, {"127.0.0.1", -1}, {"no.such.address", 0}};
  for (const Case& c : cases) {
    std::string where = c.address;
    where += ':';
    where += std::to_string(c.port);
    SCOPED_TRACE(where);
    Listener listener(handler);
    listener.SetLocalAddress(c.address);
    listener.SetListenPort(c.port);
    EXPECT_THROW(listener.Start(), server::EListenError);
    EXPECT_FALSE(listener.IsListening());
  }
}

// Echoes as EchoHandler does, but throws at one chosen place: a step, or
// one of the notices; with `failedThrows` its Failed throws as well, as when
// the log behind it is what broke.
class ThrowingHandler : public NoticedHandler {
public:
  enum class At { Connect, Execute, Disconnect, LastEnded, Refused };
  ThrowingHandler(Events& events, At at, bool standard, bool failedThrows)
      : NoticedHandler(events), at_(at), standard_(standard), failedThrows_(failedThrows) {}

  bool Connect(Channel&) override {
    events_.Note("connect");
    Throw(At::Connect);
    return true;
  }
  bool Execute(Channel& channel) override {
    std::string line;
    ReadStatus status = channel.ReadLine(1000, line);
    if (status == ReadStatus::TimedOut) return true;
    if (status == ReadStatus::Ok) {
      Throw(At::Execute);
      return channel.WriteLine("ECHO " + line);
    }
    channel.Close();
    return false;
  }
  void Disconnect(Channel&) override {
    events_.Note("disconnect");
    Throw(At::Disconnect);
  }
  void LastWorkerEnded() override {
    NoticedHandler::LastWorkerEnded();
    Throw(At::LastEnded);
  }
  void Refused(const std::string& peerAddress) override {
    NoticedHandler::Refused(peerAddress);
    Throw(At::Refused);
  }
  void Failed(const std::string& peerAddress, std::exception_ptr error) override {
    NoticedHandler::Failed(peerAddress, error);
    if (failedThrows_) throw std::runtime_error("the log is broken too");
  }

private:
  void Throw(At at) {
    // Once only, so that the connection that follows shows the listener unharmed.
    if (at != at_ || thrown_.exchange(true)) return;
    if (standard_) throw std::runtime_error("broken");
    throw 42;
  }
  At at_;
  bool standard_;
  bool failedThrows_;
  std::atomic<bool> thrown_{false};
};

TEST(ListenerFailures, WhatAStepOrNoticeThrowsIsToldToTheHandlerAndServingGoesOn) {
  using At = ThrowingHandler::At;
  struct Case {
    const char* name;
    At at;
    bool standard;
    bool failedThrows;
    const char* failure;
    bool toldBeforeDisconnect;
  };
  const Case cases[] = {
      {"connect", At::Connect, true, false, "127.0.0.1: broken", true},
      {"execute", At::Execute, false, false, "127.0.0.1: not a std::exception", true},
      {"disconnect", At::Disconnect, true, false, "127.0.0.1: broken", false},
      {"last ended", At::LastEnded, true, false, "127.0.0.1: broken", false},
      {"refused", At::Refused, false, false, "127.0.0.2: not a std::exception", false},
      {"execute, and telling fails too", At::Execute, true, true, "127.0.0.1: broken", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Events events;
    ThrowingHandler handler(events, c.at, c.standard, c.failedThrows);
    Listener listener(handler);
    listener.SetLocalAddress("127.0.0.1");
    listener.SetListenPort(0);
    listener.SetAllowList("127.0.0.1");
    listener.Start();
    {
      std::unique_ptr<LoopbackClient> client;
      if (c.at == At::Refused) {
        client = std::make_unique<LoopbackClient>(listener.Port(), "127.0.0.2");
      } else {
        client = std::make_unique<LoopbackClient>(listener.Port());
        client->Send("hello\n");
        if (c.at == At::Disconnect || c.at == At::LastEnded) {
          EXPECT_EQ(client->ReadLine(), "ECHO hello");
        }
        client->Close();
      }
      ASSERT_TRUE(events.WaitFor("failed", 1));
    }
    EXPECT_EQ(handler.Failures(), std::vector<std::string>{c.failure});
    if (c.at != At::Refused) {
      ASSERT_TRUE(events.WaitFor("last ended", 1));
      std::vector<std::string> order = events.Order();
      auto failed = std::find(order.begin(), order.end(), "failed");
      auto disconnect = std::find(order.begin(), order.end(), "disconnect");
      ASSERT_NE(disconnect, order.end()) << "the disconnect step runs whatever came before";
      EXPECT_EQ(failed < disconnect, c.toldBeforeDisconnect);
    }

    // The listener serves on.
    LoopbackClient next(listener.Port());
    next.Send("again\n");
    EXPECT_EQ(next.ReadLine(), "ECHO again");
    next.Close();
    listener.Stop();
    EXPECT_EQ(events.Count("failed"), 1);
  }
}

}  // namespace
