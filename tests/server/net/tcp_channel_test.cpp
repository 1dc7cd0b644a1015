// The TCP channel over a real loopback connection: how reads cut lines, wait,
// give up and tell the ends of a connection apart.
#include "server/net/tcp_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "tests/server/net/loopback_client.h"

using server::ReadStatus;
using server::TcpChannel;
using testing_support::LoopbackClient;

namespace {

constexpr int kPatientMs = 20000;  // long enough never to matter when the bytes are there

// One accepted connection: the channel under test owned by this thread, and
// a plain client at the other end.
class ChannelPair {
public:
  // Port 0 lets the system pick a free port, so tests running side by side do not collide; the
  // client is given the port that was picked.
  ChannelPair()
      : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}), client(acceptor_.local_endpoint().port()) {
    // Nothing else runs here to connect later, so the client must already have connected in its
    // constructor, or accept would block for good.
    acceptor_.accept(channel.Socket());
    channel.Attach();
  }

private:
  // Members are built in the order they are declared, not as the initializer list is written. The
  // acceptor has to stand before the client, whose port comes from it, and the io_context before
  // the acceptor that uses it.
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;

public:
  LoopbackClient client;
  TcpChannel channel;
};

// Folds status and line into one string, so a single EXPECT_EQ checks both and a failure shows
// which status came, such as "<status 1>" for a time-out.
std::string ReadLineOrStatus(TcpChannel& channel, int timeoutMs) {
  std::string line;
  ReadStatus status = channel.ReadLine(timeoutMs, line);
  return status == ReadStatus::Ok ? line : "<status " + std::to_string(static_cast<int>(status)) + ">";
}

TEST(TcpChannel, PeerAddressIsDotted) {
  ChannelPair pair;
  EXPECT_EQ(pair.channel.PeerAddress(), "127.0.0.1");
  EXPECT_TRUE(pair.channel.IsOpen());
}

TEST(TcpChannel, ReadExactGathersSplitBytesAndLeavesTheRestForLines) {
  ChannelPair pair;
  pair.client.Send("\x01\xFF");
  // The literal is split after \xB7 because a hex escape takes in every hex digit that follows:
  // "\xB71" would be one escape, not a byte and the digit 1. The same split is used in the tests
  // below.
  pair.client.Send("\x05Ivan1SALE\xB7" "1\n");
  std::string bytes;
  ASSERT_EQ(pair.channel.ReadExact(3, bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, "\x01\xFF\x05");
  ASSERT_EQ(pair.channel.ReadExact(5, bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, "Ivan1");
  // The two exact reads took 3 and 5 bytes; whatever the channel received beyond them must still
  // be there for the line read.
  EXPECT_EQ(ReadLineOrStatus(pair.channel, kPatientMs), "SALE\xB7" "1");
}

TEST(TcpChannel, LinesEndAtLfAndLoseOnlyACrRightBeforeIt) {
  struct Case {
    const char* sent;
    std::vector<std::string> lines;
  };
  // In "a\r\r\n" the second CR goes with the LF and the first stays, giving "a\r". "\r\n\n" is two
  // empty lines, so an empty line is a result of its own and not a sign that nothing came.
  const Case cases[] = {
      {"a\n", {"a"}},
      {"a\r\n", {"a"}},
      {"a\rb\n", {"a\rb"}},
      {"a\r\r\n", {"a\r"}},
      {"\n", {""}},
      {"\r\n\n", {"", ""}},
      {"WAITING\nBYE\n", {"WAITING", "BYE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    ChannelPair pair;
    pair.client.Send(c.sent);
    for (const std::string& expected : c.lines) EXPECT_EQ(ReadLineOrStatus(pair.channel, kPatientMs), expected);
  }
}

TEST(TcpChannel, ZeroTimeOutTakesOnlyWhatHasArrived) {
  ChannelPair pair;
  pair.client.Send("first\nsecond\n");
  EXPECT_EQ(ReadLineOrStatus(pair.channel, kPatientMs), "first");
  // "second" came with "first", so it is there already.
  EXPECT_EQ(ReadLineOrStatus(pair.channel, 0), "second");
  std::string line;
  // With both lines used up, a zero time-out reports TimedOut at once and leaves the connection
  // open, which lets a caller poll.
  EXPECT_EQ(pair.channel.ReadLine(0, line), ReadStatus::TimedOut);
  EXPECT_TRUE(pair.channel.IsOpen());
}

TEST(TcpChannel, TimeOutKeepsTheConnectionAndThePartOfALineThatCame) {
  ChannelPair pair;
  pair.client.Send("SALE\xB7");
  std::string line;
  // The part that came has no LF, so it is held back; the next read joins it with "12\n" into one
  // line.
  EXPECT_EQ(pair.channel.ReadLine(200, line), ReadStatus::TimedOut);
  EXPECT_TRUE(pair.channel.IsOpen());
  pair.client.Send("12\n");
  EXPECT_EQ(ReadLineOrStatus(pair.channel, kPatientMs), "SALE\xB7" "12");
}

TEST(TcpChannel, LineLengthLimit) {
  const std::size_t limit = server::Channel::kMaxLineLength;
  struct Case {
    const char* name;
    std::string sent;
    ReadStatus status;
  };
  // The limit counts the text only: limit letters plus CR LF are accepted although they make limit
  // + 2 bytes. One letter more is refused even without an LF.
  const Case cases[] = {
      {"longest line", std::string(limit, 'a') + "\n", ReadStatus::Ok},
      {"longest line with CR", std::string(limit, 'a') + "\r\n", ReadStatus::Ok},
      {"one byte too long", std::string(limit + 1, 'a') + "\n", ReadStatus::TooLong},
      {"too long, no line end yet", std::string(limit + 1, 'a'), ReadStatus::TooLong},
      {"far too long", std::string(5 * limit, 'a'), ReadStatus::TooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelPair pair;
    pair.client.Send(c.sent);
    std::string line;
    // The two cases without an LF must be refused as soon as the limit is passed; a channel that
    // waited for the line end would return TimedOut after 20 seconds instead.
    ASSERT_EQ(pair.channel.ReadLine(kPatientMs, line), c.status);
    if (c.status == ReadStatus::Ok) {
      EXPECT_EQ(line, std::string(limit, 'a'));
    }
  }
}

TEST(TcpChannel, LongestLineWithItsCrStillWaitsForTheLf) {
  ChannelPair pair;
  // This is limit + 1 bytes without an LF, as in the refused case above, but the last is a CR that
  // may belong to the line end. The channel cannot call it too long until it sees the next byte.
  pair.client.Send(std::string(server::Channel::kMaxLineLength, 'a') + "\r");
  std::string line;
  EXPECT_EQ(pair.channel.ReadLine(200, line), ReadStatus::TimedOut);
  pair.client.Send("\n");
  EXPECT_EQ(pair.channel.ReadLine(kPatientMs, line), ReadStatus::Ok);
}

TEST(TcpChannel, OrderlyEndIsClosedWhateverCameBefore) {
  for (const char* sentFirst : {"", "SALE\xB7"}) {
    SCOPED_TRACE(sentFirst);
    ChannelPair pair;
    pair.client.Send(sentFirst);
    pair.client.Close();
    std::string line;
    // A part of a line left at the end is not handed out as a line: after "SALE\xB7" the read
    // reports Closed, just as when nothing was sent.
    EXPECT_EQ(pair.channel.ReadLine(kPatientMs, line), ReadStatus::Closed);
    EXPECT_FALSE(pair.channel.IsOpen());
  }
}

TEST(TcpChannel, ResetIsALostConnection) {
  if (!LoopbackClient::kCanReset) GTEST_SKIP() << "the test client cannot reset a connection here";
  ChannelPair pair;
  pair.client.Reset();
  std::string line;
  EXPECT_EQ(pair.channel.ReadLine(kPatientMs, line), ReadStatus::Lost);
  EXPECT_FALSE(pair.channel.IsOpen());
  // Writing to a lost connection is reported by the return value, not by an exception.
  EXPECT_FALSE(pair.channel.WriteLine("WAITING"));
}

// A reset is handed out as an error once only. Where something else has
// taken it from the socket before the read (under Wine the system's own
// watch over the socket does), the read meets just the end of the stream:
// that is still a lost connection, never an orderly end. What came before
// the reset is read first.
TEST(TcpChannel, AResetWhoseErrorWasTakenFirstIsStillALostConnection) {
  if (!LoopbackClient::kCanReset) GTEST_SKIP() << "the test client cannot reset a connection here";
  struct Case {
    const char* sentFirst;
    const char* lineFirst;  // nullptr: none
  };
  // A whole line sent before the reset is still delivered, and only the next read is Lost. A part
  // of a line is not: after "SALE\xB7" the first read already gives Lost.
  const Case cases[] = {{"", nullptr}, {"WAITING\n", "WAITING"}, {"SALE\xB7", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentFirst);
    ChannelPair pair;
    pair.client.Send(c.sentFirst);
    pair.client.Reset();
    // Takes the reset from the socket as soon as it has come.
    int pending = 0;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         pending == 0 && std::chrono::steady_clock::now() < until;) {
      asio::detail::socket_option::integer<SOL_SOCKET, SO_ERROR> error;
      // Reading SO_ERROR also clears it, so once a non-zero value is seen here the channel's own
      // read can no longer get the error and has to recognise the reset in another way.
      pair.channel.Socket().get_option(error);
      pending = error.value();
      if (pending == 0) std::this_thread::yield();
    }
    ASSERT_NE(pending, 0) << "no reset came";
    if (c.lineFirst) {
      EXPECT_EQ(ReadLineOrStatus(pair.channel, kPatientMs), c.lineFirst);
    }
    std::string line;
    EXPECT_EQ(pair.channel.ReadLine(kPatientMs, line), ReadStatus::Lost);
    EXPECT_FALSE(pair.channel.IsOpen());
  }
}

TEST(TcpChannel, ReadExactTellsAnOrderlyCloseMidway) {
  ChannelPair pair;
  pair.client.Send("\x01\xFF");
  pair.client.Close();
  std::string bytes;
  // Two of the three bytes came before the end. ReadExact has no time-out of its own, so it is the
  // close that ends the wait.
  EXPECT_EQ(pair.channel.ReadExact(3, bytes), ReadStatus::Closed);
}

TEST(TcpChannel, LinesAlreadyReceivedAreReadBeforeTheEnd) {
  ChannelPair pair;
  pair.client.Send("BYE\n");
  pair.client.Close();
  EXPECT_EQ(ReadLineOrStatus(pair.channel, kPatientMs), "BYE");
  std::string line;
  EXPECT_EQ(pair.channel.ReadLine(kPatientMs, line), ReadStatus::Closed);
}

TEST(TcpChannel, CloseFromAnotherThreadEndsAReadThatWaitsForever) {
  ChannelPair pair;
  ReadStatus status = ReadStatus::Ok;
  std::promise<void> attached;
  std::thread owner([&] {
    // The constructor attached the channel to the test's thread; the thread that is going to read
    // attaches it anew before it does so.
    pair.channel.Attach();
    attached.set_value();
    std::string bytes;
    status = pair.channel.ReadExact(3, bytes);
  });
  // Keeps Close from running before Attach. Whether ReadExact is already waiting by then is left
  // open, and the result must be Lost either way.
  attached.get_future().wait();
  pair.channel.Close();
  owner.join();
  // Closed stands for an orderly end by the peer; an end made on this side is Lost. The join above
  // makes it sound to read status, which the other thread wrote.
  EXPECT_EQ(status, ReadStatus::Lost);
  EXPECT_FALSE(pair.channel.IsOpen());
  EXPECT_TRUE(pair.client.EndsWithNothingSent());
}

TEST(TcpChannel, GreetingLimitEndsAReadThatWaitsForTheRest) {
  ChannelPair pair;
  // The first limit is for the greeting, the second for idling, both in milliseconds. ReadExact
  // takes no time-out, so here only the 200 ms limit ends the wait for the two missing bytes.
  pair.channel.SetLimits(200, 0);
  pair.client.Send("\x01");
  std::string bytes;
  EXPECT_EQ(pair.channel.ReadExact(3, bytes), ReadStatus::Lost);
  EXPECT_FALSE(pair.channel.IsOpen());
  EXPECT_TRUE(pair.client.EndsWithNothingSent());
}

// However the worker polls, a peer that sends no line is cut off once the
// idle limit has passed; until then its time-outs are only time-outs.
TEST(TcpChannel, IdleLimitEndsTheConnectionWhateverTheTimeOut) {
  // With 0 the loop polls without pause, with 50 it sees several time-outs before the 300 ms are
  // over, and with 20000 the limit has to cut a single wait short.
  for (int timeoutMs : {0, 50, kPatientMs}) {
    SCOPED_TRACE(timeoutMs);
    ChannelPair pair;
    pair.channel.SetLimits(0, 300);
    pair.client.Send("no line end yet");
    std::string line;
    ReadStatus status = ReadStatus::TimedOut;
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (status == ReadStatus::TimedOut && std::chrono::steady_clock::now() < guard)
      status = pair.channel.ReadLine(timeoutMs, line);
    EXPECT_EQ(status, ReadStatus::Lost);
    EXPECT_FALSE(pair.channel.IsOpen());
    EXPECT_TRUE(pair.client.EndsWithNothingSent());
  }
}

TEST(TcpChannel, BytesThatNeverMakeALineDoNotHoldTheConnection) {
  ChannelPair pair;
  pair.channel.SetLimits(0, 300);
  std::atomic<bool> ended{false};
  // A byte now and then, as a peer that means to hold the connection sends them.
  std::thread trickle([&] {
    try {
      while (!ended) {
        pair.client.Send("a");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    } catch (const std::exception&) {
    }
  });
  std::string line;
  ReadStatus status = ReadStatus::TimedOut;
  auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A byte comes about every 20 ms, far inside the 300 ms limit. If bytes alone restarted the idle
  // time, each read would time out until the guard passed and the status would stay TimedOut.
  while (status == ReadStatus::TimedOut && std::chrono::steady_clock::now() < guard)
    status = pair.channel.ReadLine(1000, line);
  // Must come before the join: the sending loop otherwise stops only when Send throws.
  ended = true;
  trickle.join();
  EXPECT_EQ(status, ReadStatus::Lost);
}

TEST(TcpChannel, LinesKeepAConnectionWithinTheIdleLimitOpen) {
  ChannelPair pair;
  pair.channel.SetLimits(0, kPatientMs);
  pair.client.Send("one\n");
  EXPECT_EQ(ReadLineOrStatus(pair.channel, 0), "one");
  EXPECT_EQ(ReadLineOrStatus(pair.channel, 50), "<status 1>");  // a time-out, no more
  EXPECT_TRUE(pair.channel.IsOpen());
}

TEST(TcpChannel, WriteLineSendsOneLineWithCrLf) {
  ChannelPair pair;
  ASSERT_TRUE(pair.channel.WriteLine("OK"));
  ASSERT_TRUE(pair.channel.WriteLine("ARTICLE\xB7" "2"));
  // ReadToEnd collects until the connection ends, so the channel has to close first or the client
  // would sit out its guard time.
  pair.channel.Close();
  EXPECT_EQ(pair.client.ReadToEnd().bytes, "OK\r\nARTICLE\xB7" "2\r\n");
}

TEST(TcpChannel, WritesFailAfterClose) {
  ChannelPair pair;
  pair.channel.Close();
  EXPECT_FALSE(pair.channel.WriteLine("OK"));
  std::string line;
  // Even with a zero time-out a closed channel gives Lost, not TimedOut, so a loop that polls
  // while reads time out comes to an end.
  EXPECT_EQ(pair.channel.ReadLine(0, line), ReadStatus::Lost);
}

TEST(TcpChannel, ConnectNamesWhatItCouldNotReach) {
  int port;
  {
    // Borrows a free port from the system and gives it back when the block ends, so that nothing
    // listens on it when Connect tries.
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    port = probe.local_endpoint().port();
  }
  try {
    TcpChannel::Connect("127.0.0.1", static_cast<std::uint16_t>(port));
    FAIL() << "connected to a closed port";
  } catch (const server::EConnectError& e) {
    EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(port)), std::string::npos) << e.what();
  }
}

}  // namespace
