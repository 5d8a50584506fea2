// The socket layer against real loopback servers: connecting, splitting, bad input, sending and
// reconnecting one session.
#include "Tavorine/Services/Net/Session/TCPSession.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/ip/address.hpp>
#include <stdexcept>

#include "NetTestSupport.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"
#include "Tavorine/Services/Net/Session/ClientSession.h"
#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"
#include "Tavorine/Services/Net/Session/ProtocolResolverCallback.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"
#include "Tavorine/Services/Net/Session/TCPConnector.h"

using namespace Tavorine;
using namespace nettest;

namespace {

// A session wired to its queue the way the connection manager wires it, drained by the test.
struct Client {
  std::shared_ptr<NetworkSyncQueue> queue = std::make_shared<NetworkSyncQueue>();
  std::shared_ptr<ClientSession> cs;
  std::shared_ptr<TCPSession> session;
  std::shared_ptr<IProtocolResolver> resolver = std::make_shared<BytesProtocolResolver>();
  std::vector<int> fails;
  std::vector<Packet> packets;
  std::vector<NETWORK_STATE> events;

  bool Connect(int port, const std::string& host = "127.0.0.1", TCPConnector::Hooks hooks = {}) {
    TCPConnector c(NetIo::Shared(), std::move(hooks));
    c.connectHandler([this](const std::shared_ptr<TCPSession>& s) {
      session = s;
      if (!cs) cs = ClientSession::Create(s, queue, resolver);
    });
    c.failHandler([this](std::int32_t code) { fails.push_back(code); });
    return c.Connect(host, port, resolver, session);
  }
  void Drain() {
    while (auto p = queue->PopReceivePacket()) packets.push_back(std::move(*p));
    while (auto e = queue->PopNetworkStateEvent()) events.push_back(*e);
  }
  bool WaitPackets(std::size_t n) {
    return WaitFor([&] {
      Drain();
      return packets.size() >= n;
    });
  }
  bool WaitEvents(std::size_t n) {
    return WaitFor([&] {
      Drain();
      return events.size() >= n;
    });
  }
  void Send(std::span<const std::uint8_t> b) { session->SendRequest(b); }
};

// Sends the given bytes in fragments, then waits until the client closes.
LoopbackServer::Handler Script(Bytes bytes, std::size_t chunk, std::chrono::microseconds gap = 0us) {
  return [bytes = std::move(bytes), chunk, gap](Peer& p) {
    p.SendFragments(bytes, chunk, gap);
    Bytes ignored;
    p.RecvUntilClosed(ignored, 10000ms);
  };
}

// Records every byte until the client closes.
struct Sink {
  std::mutex mu;
  Bytes got;
  std::atomic<bool> closed{false};
  std::size_t Size() {
    std::lock_guard lk(mu);
    return got.size();
  }
  LoopbackServer::Handler Handler() {
    return [this](Peer& p) {
      std::uint8_t buf[65536];
      for (;;) {
        const ssize_t n = ::recv(p.fd(), buf, sizeof buf, 0);
        if (n <= 0) break;
        std::lock_guard lk(mu);
        got.insert(got.end(), buf, buf + n);
      }
      closed = true;
    };
  }
};

}  // namespace

TEST(TCPConnector, FailuresReportTheirCode) {
  LoopbackServer listening(Script({}, 1));
  struct Case {
    const char* what;
    std::string host;
    int port;
    TCPConnector::Hooks hooks;
    int code;
    const char* line;
  } cases[] = {
      {"refused", "127.0.0.1", ClosedPort(), {}, TCPCommon::ErrorConnect, "failed"},
      {"look-up failed", "nohost.invalid", 4000,
       {[](const std::string&, auto) { return std::optional<asio::ip::address>(); }, {}}, TCPCommon::ErrorDNS,
       "域名解析错误nohost.invalid"},
      {"time-out", "127.0.0.1", listening.port(), {{}, [](ConnectSignal&, auto) { return false; }},
       TCPCommon::ErrorTimeout, "socket connection timed out!"},
      {"port out of range", "127.0.0.1", 70000, {}, TCPCommon::ErrorSocket, "invalid port"},
  };
  for (auto& c : cases) {
    LogCapture log;
    Client cl;
    EXPECT_FALSE(cl.Connect(c.port, c.host, c.hooks)) << c.what;
    EXPECT_EQ(cl.fails, std::vector<int>{c.code}) << c.what;
    EXPECT_EQ(cl.session, nullptr) << c.what;
    EXPECT_TRUE(log.Has(c.line)) << c.what;
  }
}

TEST(TCPConnector, LookUpAndConnectShareOneTenSecondDeadline) {
  LoopbackServer listening(Script({}, 1));
  std::vector<TCPConnector::Clock::time_point> deadlines;
  TCPConnector::Hooks hooks{[&](const std::string&, auto d) {
                              deadlines.push_back(d);
                              return std::optional(asio::ip::make_address("127.0.0.1"));
                            },
                            [&](ConnectSignal& s, auto d) {
                              deadlines.push_back(d);
                              return s.WaitUntil(d);
                            }};
  const auto before = TCPConnector::Clock::now();
  Client c;
  ASSERT_TRUE(c.Connect(listening.port(), "server.test", hooks));
  const auto after = TCPConnector::Clock::now();
  ASSERT_EQ(deadlines.size(), 2u);
  EXPECT_EQ(deadlines[0], deadlines[1]);
  // Set once, at the start of the attempt.
  EXPECT_GE(deadlines[0] - before, std::chrono::seconds(TCPCommon::CONNECT_TIMEOUT));
  EXPECT_LE(deadlines[0] - after, std::chrono::seconds(TCPCommon::CONNECT_TIMEOUT));
}

TEST(TCPConnector, LiteralAddressesSkipTheLookUpAndNamesUseIt) {
  LoopbackServer echo(LoopbackServer::Echo());
  int lookups = 0;
  TCPConnector::Hooks counting{[&](const std::string& h, auto deadline) {
                                 ++lookups;
                                 return TCPConnector::ResolveFirst(NetIo::Shared().context(), h, deadline);
                               },
                               {}};
  Client literal;
  ASSERT_TRUE(literal.Connect(echo.port(), "127.0.0.1", counting));
  EXPECT_EQ(lookups, 0);
  Client named;
  ASSERT_TRUE(named.Connect(echo.port(), "localhost", counting));  // /etc/hosts, no traffic off the machine
  EXPECT_EQ(lookups, 1);
  named.Send(Frame("via name"));
  ASSERT_TRUE(named.WaitPackets(1));
  EXPECT_EQ(named.packets[0], B("via name"));
}

TEST(TCPConnector, ConnectsAndStartsTheSession) {
  LoopbackServer echo(LoopbackServer::Echo());
  Client c;
  ASSERT_TRUE(c.Connect(echo.port()));
  EXPECT_TRUE(c.fails.empty());
  EXPECT_EQ(c.session->sessionState(), TCPSession::CONNECTED);
  ASSERT_TRUE(c.WaitEvents(1));
  EXPECT_EQ(c.events[0], NETWORK_STATE::CONNECT);
  c.Send(Frame("ping"));
  ASSERT_TRUE(c.WaitPackets(1));
  EXPECT_EQ(c.packets[0], B("ping"));
}

TEST(TCPSession, FramesSplitAcrossFragmentsArriveWholeAndInOrder) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
    std::size_t chunk;
  } cases[] = {
      {"single bytes", {4, 1, 0, 17, 300, 5}, 1},
      {"odd fragments", {9, 1000, 2, 40000, 6}, 7},
      {"largest frames in segments", {65535, 65535, 10, 65535, 4}, 1400},
      // Back to back: an incomplete largest frame plus a full read must not overflow the ring.
      {"largest frames at once", std::vector<std::size_t>(20, 65535), 1 << 20},
  };
  for (const auto& c : cases) {
    LogCapture log;
    std::vector<Bytes> payloads;
    Bytes wire;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      payloads.push_back(Pattern(c.sizes[i], static_cast<std::uint8_t>(i)));
      Append(wire, Frame(payloads.back()));
    }
    LoopbackServer server(Script(wire, c.chunk));
    Client cl;
    ASSERT_TRUE(cl.Connect(server.port())) << c.what;
    ASSERT_TRUE(cl.WaitPackets(payloads.size())) << c.what << ": got " << cl.packets.size();
    EXPECT_TRUE(cl.packets == payloads) << c.what;
    EXPECT_EQ(cl.session->sessionState(), TCPSession::CONNECTED) << c.what;
    EXPECT_FALSE(log.Has("overflow")) << c.what;
  }
}

// A header-only push (five bytes) from a server that then goes quiet arrives on its own.
TEST(TCPSession, AFiveByteFrameAloneArrives) {
  LoopbackServer quiet(Script(Bytes{0x00, 0x03, 0x05, 0x01, 0x06}, 5));
  Client c;
  ASSERT_TRUE(c.Connect(quiet.port()));
  ASSERT_TRUE(c.WaitPackets(1));
  EXPECT_EQ(c.packets, std::vector<Packet>{(Bytes{0x05, 0x01, 0x06})});
}

TEST(TCPSession, PeerClosingMidFrameEndsTheLinkAndAReconnectStartsClean) {
  LogCapture log;
  Bytes wire = Frame("complete");
  const Bytes cut = Frame(Pattern(100, 3));
  wire.insert(wire.end(), cut.begin(), cut.begin() + 40);
  LoopbackServer closer([wire](Peer& p) { p.Send(wire); });  // returns: the server closes
  Client c;
  ASSERT_TRUE(c.Connect(closer.port()));
  ASSERT_TRUE(c.WaitEvents(2));
  EXPECT_EQ(c.events, (std::vector{NETWORK_STATE::CONNECT, NETWORK_STATE::DISCONNECT}));
  EXPECT_EQ(c.packets, std::vector<Packet>{B("complete")});
  EXPECT_EQ(c.session->sessionState(), TCPSession::DISCONNECTED);
  EXPECT_TRUE(log.Has("connection closed in the middle of a frame (40 bytes buffered)"));
  EXPECT_TRUE(log.Has("网络数据重置"));

  // The same session on a healthy server: none of the cut frame's bytes survive.
  LoopbackServer echo(LoopbackServer::Echo());
  ASSERT_TRUE(c.Connect(echo.port()));
  c.Send(Frame("after"));
  ASSERT_TRUE(c.WaitPackets(2));
  EXPECT_EQ(c.packets[1], B("after"));
  ASSERT_TRUE(c.WaitEvents(3));
  EXPECT_EQ(c.events[2], NETWORK_STATE::CONNECT);
}

// Frames that can never fit the receive ring end the link with a log line; a healthy connection
// next to it is unaffected.
TEST(TCPSession, FrameLargerThanTheRingDisconnects) {
  auto be32 = [](std::span<const std::uint8_t> s) {
    return (std::uint32_t{s[0]} << 24) | (std::uint32_t{s[1]} << 16) | (std::uint32_t{s[2]} << 8) | s[3];
  };
  struct Case {
    const char* what;
    ProtocolResolverDelegate splitter;
    const char* line;
  } cases[] = {
      {"4-byte length of a megabyte",
       [&](std::span<const std::uint8_t> s) -> std::optional<NetPackInfo> {
         if (s.size() < 4) return std::nullopt;
         const auto size = static_cast<std::int32_t>(be32(s) + 4);
         if (s.size() < static_cast<std::size_t>(size)) return NetPackInfo(size, std::nullopt);
         return NetPackInfo(size, Packet(s.begin() + 4, s.begin() + size));
       },
       "receive ring overflow"},
      {"splitter claims no bytes", [](std::span<const std::uint8_t>) { return NetPackInfo(0, Packet{1}); },
       "frame splitter reported 0 bytes"},
      {"splitter claims more than there is",
       [](std::span<const std::uint8_t> s) { return NetPackInfo(static_cast<std::int32_t>(s.size() + 1), Packet{1}); },
       "packet ignored"},
      {"splitter throws",
       [](std::span<const std::uint8_t>) -> std::optional<NetPackInfo> { throw std::runtime_error("bad bytes"); },
       "frame splitting failed, disconnecting: bad bytes"},
  };
  LoopbackServer echo(LoopbackServer::Echo());
  Client healthy;
  ASSERT_TRUE(healthy.Connect(echo.port()));
  Bytes wire = {0x00, 0x0F, 0x42, 0x40};  // 1,000,000
  Append(wire, Pattern(140000, 1));
  for (auto& c : cases) {
    LogCapture log;
    LoopbackServer flood(Script(wire, 4096));
    Client cl;
    cl.resolver = std::make_shared<ProtocolResolverCallback>(c.splitter);
    ASSERT_TRUE(cl.Connect(flood.port())) << c.what;
    ASSERT_TRUE(cl.WaitEvents(2)) << c.what;
    EXPECT_EQ(cl.events[1], NETWORK_STATE::DISCONNECT) << c.what;
    EXPECT_TRUE(cl.packets.empty()) << c.what;
    EXPECT_TRUE(log.Has(c.line)) << c.what;

    healthy.Send(Frame(c.what));
    ASSERT_TRUE(healthy.WaitPackets(healthy.packets.size() + 1));
    EXPECT_EQ(healthy.packets.back(), B(c.what));
  }
}

TEST(TCPSession, SendsEveryQueuedByteInOrderAndDropsWhatCannotFit) {
  LogCapture log;
  Sink sink;
  LoopbackServer server(sink.Handler());
  Client c;
  auto idle = std::make_shared<TCPSession>();
  idle->SendRequest(Frame("never connected"));  // nothing, and nothing breaks

  ASSERT_TRUE(c.Connect(server.port()));
  const Bytes big = Pattern(100000, 5);  // more than one send operation takes
  Bytes expected = big;
  c.Send(big);
  c.Send(Pattern(131072, 9));  // can never fit the ring
  EXPECT_TRUE(log.Has("send ring full"));
  // The frames below fit the ring only once the big block has left it; without this wait a
  // loaded machine drops some of them too.
  ASSERT_TRUE(WaitFor([&] { return sink.Size() >= big.size(); }));
  for (int i = 0; i < 200; ++i) {
    const Bytes f = Frame(Pattern(300, static_cast<std::uint8_t>(i)));
    c.Send(f);
    Append(expected, f);
  }
  ASSERT_TRUE(WaitFor([&] { return sink.Size() >= expected.size(); }));
  c.session->Disconnect();
  c.Send(Frame("after disconnect"));
  ASSERT_TRUE(WaitFor([&] { return sink.closed.load(); }));
  std::lock_guard lk(sink.mu);
  EXPECT_EQ(sink.got.size(), expected.size());
  EXPECT_TRUE(sink.got == expected);
}

// A packet the session cannot send is refused where the caller sees it (the result and a warning
// naming the state), never lost without a word: before any connection, after a requested
// disconnection, and after the peer closed but before the owner took the disconnection.
TEST(TCPSession, APacketOnASessionThatIsNotConnectedIsRefusedAloud) {
  LoopbackServer closing([](Peer&) {});  // the peer hangs up at once
  LoopbackServer echo(LoopbackServer::Echo());
  struct Case {
    const char* what;
    std::function<std::shared_ptr<TCPSession>(Client&)> make;
    const char* state;
  } cases[] = {
      {"never connected", [](Client&) { return std::make_shared<TCPSession>(); }, "(NONE)"},
      {"disconnected on request",
       [&](Client& c) {
         EXPECT_TRUE(c.Connect(echo.port()));
         c.session->Disconnect();
         return c.session;
       },
       "(DISCONNECTED)"},
      {"closed by the peer",
       [&](Client& c) {
         EXPECT_TRUE(c.Connect(closing.port()));
         EXPECT_TRUE(c.WaitEvents(2));  // CONNECT, then the receive side's DISCONNECT
         return c.session;
       },
       "(DISCONNECTED)"},
  };
  for (auto& c : cases) {
    LogCapture log;
    Client cl;
    std::shared_ptr<TCPSession> s = c.make(cl);
    ASSERT_NE(s, nullptr) << c.what;
    EXPECT_FALSE(s->SendRequest(Frame("lost?"))) << c.what;
    EXPECT_TRUE(log.Has(std::string("send on a session that is not connected ") + c.state)) << c.what;
    EXPECT_TRUE(log.Has("packet of 7 bytes dropped")) << c.what;
  }
  Client live;
  ASSERT_TRUE(live.Connect(echo.port()));
  EXPECT_TRUE(live.session->SendRequest(Frame("sent")));
  ASSERT_TRUE(live.WaitPackets(1));
  EXPECT_EQ(live.packets[0], B("sent"));
}

TEST(TCPSession, DisconnectTwiceClosesOnce) {
  LogCapture log;
  Sink sink;
  LoopbackServer server(sink.Handler());
  Client c;
  ASSERT_TRUE(c.Connect(server.port()));
  c.session->Disconnect();
  c.session->Disconnect();
  EXPECT_EQ(c.session->sessionState(), TCPSession::DISCONNECTED);
  ASSERT_TRUE(WaitFor([&] { return sink.closed.load(); }));
  std::this_thread::sleep_for(20ms);
  c.Drain();
  EXPECT_EQ(c.events, (std::vector{NETWORK_STATE::CONNECT, NETWORK_STATE::DISCONNECT}));
  EXPECT_EQ(log.Count("网络数据重置"), 1);
}

// A session flooded by server A is reconnected to server B over and over: nothing of A's socket
// (late packets, partial frames, a late end-of-stream) reaches the session once it moved on.
TEST(TCPSession, StaleCompletionsNeverTouchAReconnectedSession) {
  LogCapture log;
  LoopbackServer a([](Peer& p) {
    Bytes burst;
    for (int i = 0; i < 50; ++i) Append(burst, Frame(B("from A, frame")));
    while (p.SendFragments(burst, 7)) {
    }
  });
  Bytes fromB;
  for (int i = 0; i < 10; ++i) Append(fromB, Frame(B("B" + std::to_string(i) + "-payload")));
  LoopbackServer b(Script(fromB, 5));
  Client c;
  for (int round = 0; round < 8; ++round) {
    ASSERT_TRUE(c.Connect(a.port())) << round;
    ASSERT_TRUE(c.WaitPackets(c.packets.size() + 20)) << round;
    c.session->Disconnect();
    c.Drain();  // after Disconnect returns nothing of A can be queued any more
    c.packets.clear();
    c.events.clear();

    ASSERT_TRUE(c.Connect(b.port())) << round;
    ASSERT_TRUE(c.WaitPackets(10)) << round;
    std::this_thread::sleep_for(20ms);
    c.Drain();
    ASSERT_EQ(c.packets.size(), 10u) << round;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c.packets[i], B("B" + std::to_string(i) + "-payload")) << round;
    EXPECT_EQ(c.events, std::vector{NETWORK_STATE::CONNECT}) << round;
    EXPECT_EQ(c.session->sessionState(), TCPSession::CONNECTED) << round;
    c.session->Disconnect();
    c.Drain();
    c.packets.clear();
    c.events.clear();
  }
}

// Completions that arrive after the owner let go of the queue, or of everything, are dropped.
TEST(TCPSession, LateCompletionsAfterTheOwnerIsGone) {
  LogCapture log;
  LoopbackServer flood([](Peer& p) {
    const Bytes f = Frame(Pattern(1000, 1));
    while (p.Send(f)) {
    }
  });
  Client c;
  ASSERT_TRUE(c.Connect(flood.port()));
  ASSERT_TRUE(c.WaitPackets(5));
  c.queue.reset();  // the client session's weak reference dies: packets are dropped
  std::this_thread::sleep_for(30ms);
  c.cs.reset();
  c.session.reset();  // closes the socket while reads are in flight
  std::this_thread::sleep_for(30ms);
  ASSERT_TRUE(flood.WaitAccepted(1));
}

// The receive ring keeps an incomplete frame at its front between reads: a stream cut in two
// at every offset arrives whole, in order, whatever frame boundary the cut falls on.
TEST(TCPSession, StreamCutInTwoAtEveryOffset) {
  const std::vector<Bytes> payloads = {B("abcd"), B("0123456789"), B("wxyz"), Pattern(300, 5)};
  Bytes wire;
  for (const Bytes& p : payloads) Append(wire, Frame(p));
  for (std::size_t cut = 1; cut < wire.size(); cut += cut < 40 ? 1 : 37) {
    LoopbackServer server([&](Peer& peer) {
      peer.Send(std::span(wire).first(cut));
      std::this_thread::sleep_for(2ms);  // lets the first part arrive as a read of its own
      peer.Send(std::span(wire).subspan(cut));
      Bytes ignored;
      peer.RecvUntilClosed(ignored, 2000ms);
    });
    Client c;
    ASSERT_TRUE(c.Connect(server.port())) << cut;
    ASSERT_TRUE(c.WaitPackets(payloads.size())) << "cut at " << cut << ": got " << c.packets.size();
    EXPECT_TRUE(c.packets == payloads) << "cut at " << cut;
    c.session->Disconnect();
  }
}

// A largest frame whose first read leaves exactly the room of the ring's free space: the next
// read fills the ring to its last byte, which holds a whole frame and so is not an overflow.
TEST(TCPSession, AReadThatFillsTheRingExactly) {
  LogCapture log;
  const std::vector<Bytes> payloads = {Pattern(65535, 1), Pattern(65535, 2), B("tail!")};
  Bytes wire;
  for (const Bytes& p : payloads) Append(wire, Frame(p));
  // 65536 bytes, then 65535 (the ring's 131071 bytes in all), then the rest.
  const std::size_t cuts[] = {65536, 65536 + 65535, wire.size()};
  LoopbackServer server([&](Peer& peer) {
    std::size_t from = 0;
    for (std::size_t to : cuts) {
      peer.Send(std::span(wire).subspan(from, to - from));
      from = to;
      std::this_thread::sleep_for(20ms);
    }
    Bytes ignored;
    peer.RecvUntilClosed(ignored, 2000ms);
  });
  Client c;
  ASSERT_TRUE(c.Connect(server.port()));
  ASSERT_TRUE(c.WaitPackets(payloads.size())) << c.packets.size();
  EXPECT_TRUE(c.packets == payloads);
  EXPECT_FALSE(log.Has("overflow"));
  EXPECT_EQ(c.session->sessionState(), TCPSession::CONNECTED);
  c.session->Disconnect();
}
