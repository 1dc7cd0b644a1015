// The listener with real loopback connections and a small handler of the
// tests' own: the connection limit, time-outs, line limits, the ends of a
// connection, breaking all connections, stopping and a busy port.
#include "server/net/listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/texts.h"
#include "tests/server/net/loopback_client.h"

using server::Channel;
using server::Listener;
using server::ReadStatus;
using testing_support::LoopbackClient;

namespace {

constexpr auto kGuard = std::chrono::seconds(20);  // a fault fails instead of hanging

// Counts events and lets the test wait for them.
class Events {
public:
  void Note(const std::string& event) {
    std::lock_guard lock(mutex_);
    ++counts_[event];
    changed_.notify_all();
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
class EchoHandler : public server::ConnectionHandler {
public:
  explicit EchoHandler(Events& events, int timeoutMs) : events_(events), timeoutMs_(timeoutMs) {}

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
  Events& events_;
  int timeoutMs_;
};

class MenuHost : public server::Host {
public:
  explicit MenuHost(Events& events) : events_(events) {}
  void AddLogLine(const std::string& line) override {
    {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    }
    events_.Note("log");
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  void ShowTrayBalloon(const std::string&) override {}
  void EnableParametersMenu(bool enabled) override { events_.Note(enabled ? "parameters on" : "parameters off"); }
  void EnableConnectionMenu(bool enabled) override { events_.Note(enabled ? "connection on" : "connection off"); }
  void ShowExchangeFinished(const std::string&) override {}
  server::RunningSettings Settings() override { return {}; }

private:
  Events& events_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Ends the connection on "bye", the way the dialogue ends an exchange, and
// then holds its worker in the disconnect step until the test lets it go;
// with "bye wait" it keeps its place as a worker that waits for the
// operator does.
class EndingHandler : public server::ConnectionHandler {
public:
  explicit EndingHandler(Events& events) : events_(events) {}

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
  Events& events_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool free_ = false;
};

class ListenerTest : public ::testing::Test {
protected:
  void StartWith(int timeoutMs) {
    handler_ = std::make_unique<EchoHandler>(events_, timeoutMs);
    listener_ = std::make_unique<Listener>(*handler_, host_);
    listener_->SetLocalAddress("127.0.0.1");
    listener_->SetListenPort(0);
    listener_->Start();
  }
  int Port() const { return listener_->Port(); }
  std::unique_ptr<LoopbackClient> Served() {
    auto client = std::make_unique<LoopbackClient>(Port());
    client->Send("hello\n");
    EXPECT_EQ(client->ReadLine(), "ECHO hello");
    return client;
  }
  static void ExpectEndedWithNothingSent(LoopbackClient& client) {
    LoopbackClient::Received received = client.ReadToEnd();
    EXPECT_EQ(received.bytes, "");
    EXPECT_NE(received.end, LoopbackClient::End::StillOpen);
  }

  Events events_;
  MenuHost host_{events_};
  std::unique_ptr<EchoHandler> handler_;
  std::unique_ptr<Listener> listener_;
};

TEST_F(ListenerTest, EleventhConnectionIsClosedAtOnceWithNothingSent) {
  StartWith(1000);
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < Listener::kMaxConnections; ++i) clients.push_back(Served());

  LoopbackClient eleventh(Port());
  ExpectEndedWithNothingSent(eleventh);
  EXPECT_EQ(events_.Count("connect"), Listener::kMaxConnections);

  // The ten are served on; once they are gone there is room again.
  clients.front()->Send("still here\n");
  EXPECT_EQ(clients.front()->ReadLine(), "ECHO still here");
  for (auto& client : clients) client->Close();
  ASSERT_TRUE(events_.WaitFor("parameters on", 1));
  Served();
}

TEST_F(ListenerTest, HandheldThatReconnectsAfterTheCloseFindsAPlace) {
  EndingHandler ending(events_);
  Listener listener(ending, host_);
  listener.SetLocalAddress("127.0.0.1");
  listener.SetListenPort(0);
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
  ExpectEndedWithNothingSent(*clients.front());
  ASSERT_TRUE(events_.WaitFor("finishing", 1));
  clients.front() = served();

  // One that waits for the operator after the close keeps its place.
  clients.back()->Send("bye wait\n");
  ExpectEndedWithNothingSent(*clients.back());
  ASSERT_TRUE(events_.WaitFor("finishing", 2));
  LoopbackClient refused(listener.Port());
  ExpectEndedWithNothingSent(refused);

  ending.Release();
  for (auto& client : clients) client->Close();
  listener.Stop();
}

TEST_F(ListenerTest, AddressOutsideTheAllowListIsClosedUnreadAndLoggedOnce) {
  handler_ = std::make_unique<EchoHandler>(events_, 1000);
  listener_ = std::make_unique<Listener>(*handler_, host_);
  listener_->SetListenPort(0);
  listener_->SetLocalAddress("127.0.0.1");
  listener_->SetAllowList("127.0.0.1, 10.0.0.0/8");
  listener_->Start();

  LoopbackClient stranger(Port(), "127.0.0.2");
  stranger.Send("hello\n");
  ExpectEndedWithNothingSent(stranger);
  ASSERT_TRUE(events_.WaitFor("log", 1));
  EXPECT_EQ(events_.Count("connect"), 0);  // the dialogue never saw it
  EXPECT_EQ(host_.Lines(), std::vector<std::string>{"IP: 127.0.0.2" + server::RefusedAddressText()});

  // Refused peers take no place: ten allowed ones are still served.
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < Listener::kMaxConnections; ++i) clients.push_back(Served());
  EXPECT_EQ(host_.Lines().size(), 1u);
}

TEST(ListenerSettings, UnreadableAllowListKeepsTheListenerStopped) {
  Events events;
  EchoHandler handler(events, 1000);
  MenuHost host(events);
  Listener listener(handler, host);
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
  ExpectEndedWithNothingSent(client);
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
  for (auto& client : clients) ExpectEndedWithNothingSent(*client);
  EXPECT_TRUE(events_.WaitFor("disconnect", 3));
  // The last worker to end brings the menus back to idle.
  EXPECT_TRUE(events_.WaitFor("parameters on", 1));
  EXPECT_TRUE(events_.WaitFor("connection off", 1));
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
  ExpectEndedWithNothingSent(*first);
  ExpectEndedWithNothingSent(*second);

  listener_->Start();
  Served();
}

TEST_F(ListenerTest, BusyPortGivesTheSystemsReason) {
  StartWith(1000);
  EchoHandler otherHandler(events_, 1000);
  Listener other(otherHandler, host_);
  other.SetLocalAddress("127.0.0.1");
  other.SetListenPort(Port());
  try {
    other.Start();
    FAIL() << "a second listener took a port in use";
  } catch (const server::EListenError& e) {
    EXPECT_NE(std::string(e.what()), "");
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
  MenuHost host(events);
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
    Listener listener(handler, host);
    listener.SetLocalAddress(c.address);
    listener.SetListenPort(c.port);
    EXPECT_THROW(listener.Start(), server::EListenError);
    EXPECT_FALSE(listener.IsListening());
  }
}

}  // namespace
