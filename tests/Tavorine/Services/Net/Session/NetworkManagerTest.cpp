// The connection state machine and its per-frame pass, against real loopback servers.
#include "Tavorine/Services/Net/Session/NetworkManager.h"

#include <gtest/gtest.h>

#include <asio/ip/address.hpp>

#include "NetTestSupport.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"
#include "Tavorine/Services/Net/Session/ProtocolResolverCallback.h"
#include "Tavorine/Services/Net/Session/TCPSession.h"

using namespace Tavorine;
using namespace nettest;

namespace {

std::string Text(const Packet& p) { return std::string(p.begin(), p.end()); }

// A manager registered the way the network client registers on it, recording every report.
struct Rig {
  LogCapture log;  // first: outlives the manager
  NetworkManager m;
  std::shared_ptr<IProtocolResolver> splitter = std::make_shared<BytesProtocolResolver>();
  std::vector<std::string> trace;
  std::thread::id main = std::this_thread::get_id();
  bool offMain = false;

  // Registers before any Connect, because failures are reported while Connect is still running.
  // The callbacks capture this, so a Rig must stay where it was built.
  Rig() {
    m.connectCompleteEvent_.Add([this](int c) { Note("ConnectComplete", c); });
    m.disconnectedCompleteEvent_.Add([this](int c) { Note("DisconnectedComplete", c); });
    m.connectFailEvent_.Add([this](int c) { Note("ConnectFail", c); });
    // This callback itself switches the manager to NONE before noting the line, and the failed
    // reconnect test reads that state afterwards.
    m.reconnectFailEvent_.Add([this](int c) {
      m.SwitchStateHandle(NETWORK_STATE::NONE);
      Note("ReconnectFail", c);
    });
    m.receiveEventCallback_.Add([this](const Packet& p) {
      offMain |= std::this_thread::get_id() != main;
      trace.push_back("packet " + Text(p));
    });
  }
  void Note(const char* what, int code) {
    offMain |= std::this_thread::get_id() != main;
    trace.push_back(std::string(what) + " " + std::to_string(code));
  }
  void Connect(int port, const std::string& host = "127.0.0.1") { m.Connect(host, port, splitter); }
  // Each try runs a full Update on the test's thread, so reports may pile up in the trace beyond
  // the one awaited.
  bool PumpUntil(const std::function<bool()>& pred) {
    return WaitFor([&] {
      m.Update();
      return pred();
    });
  }
  // Matches a whole line anywhere in the trace. A line left from an earlier connection satisfies
  // it after one pass, so call Take first when waiting for the same report again.
  bool PumpUntilTrace(const std::string& line) {
    return PumpUntil([&] { return std::find(trace.begin(), trace.end(), line) != trace.end(); });
  }
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
};

}  // namespace

TEST(NetworkManager, ConnectCompletesInTheNextPassAndPacketsReachTheMainThread) {
  LoopbackServer echo(LoopbackServer::Echo());
  Rig r;
  std::atomic<bool> splitOnPool{true};
  auto inner = std::make_shared<BytesProtocolResolver>();
  // Wraps the plain resolver to observe the thread it runs on. The flag is atomic because the
  // splitter writes it on a pool thread while the test reads it here, and one call outside the
  // pool turns it false for good.
  r.splitter = std::make_shared<ProtocolResolverCallback>([&](std::span<const std::uint8_t> seg) {
    splitOnPool = splitOnPool && NetIo::Shared().InPool();
    int size = 0;
    auto p = inner->PacketProtocolResolve(seg, size);
    return NetPackInfo(size, std::move(p));
  });
  int extra = 0;
  // Added and removed before the connection, so this callback must never run; extra is checked at
  // the end.
  const int id = r.m.connectCompleteEvent_.Add([&](int) { ++extra; });
  r.m.connectCompleteEvent_.Remove(id);

  r.Connect(echo.port());
  EXPECT_TRUE(r.trace.empty());  // nothing is reported inside Connect on success
  // Connect has succeeded, but the change to CONNECT waits for the next Update.
  EXPECT_EQ(r.m.tcpState(), NETWORK_STATE::NONE);
  r.m.Update();
  EXPECT_EQ(r.Take(), std::vector<std::string>{"ConnectComplete 0"});
  EXPECT_EQ(r.m.tcpState(), NETWORK_STATE::CONNECT);
  EXPECT_STREQ(r.m.networkState()->FullName(), "Tavorine.NetworkConnectedState");
  EXPECT_TRUE(r.log.Has("切换网络处理方式:CONNECT"));

  r.m.Send(Frame("hello"));
  r.m.Send(Frame("world"));
  ASSERT_TRUE(r.PumpUntil([&] { return r.trace.size() == 2; }));
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"packet hello", "packet world"}));
  EXPECT_FALSE(r.offMain);
  EXPECT_TRUE(splitOnPool);
  EXPECT_EQ(extra, 0);
}

// 75 packets and the CONNECT event wait together: the state change comes first, then 30 packets
// per pass, in arrival order.
TEST(NetworkManager, AtMostOneStateChangeAndThirtyPacketsPerPass) {
  Bytes wire;
  for (int i = 0; i < 75; ++i) Append(wire, Frame("p" + std::to_string(100 + i)));
  LoopbackServer server([wire](Peer& p) {
    // The server sends everything at once and then holds the connection open, so no disconnect
    // mixes with the packets being counted.
    p.Send(wire);
    Bytes ignored;
    p.RecvUntilClosed(ignored, 10000ms);
  });
  Rig r;
  r.Connect(server.port());
  // Waits without calling Update, so the packets gather in the queue: 75 leave in passes of 30, 30
  // and 15.
  ASSERT_TRUE(WaitFor([&] { return r.m.networkSyncQueue()->ReceivePending() == 75; }));

  r.m.Update();
  auto first = r.Take();
  // One state report plus 30 packets: the state change does not use up a packet slot.
  ASSERT_EQ(first.size(), 31u);
  EXPECT_EQ(first[0], "ConnectComplete 0");
  EXPECT_EQ(first[1], "packet p100");
  EXPECT_EQ(first[30], "packet p129");
  r.m.Update();
  auto second = r.Take();
  ASSERT_EQ(second.size(), 30u);
  EXPECT_EQ(second[0], "packet p130");
  r.m.Update();
  auto third = r.Take();
  ASSERT_EQ(third.size(), 15u);
  EXPECT_EQ(third[14], "packet p174");
  r.m.Update();
  EXPECT_TRUE(r.Take().empty());
}

TEST(NetworkManager, PeerDropIsReportedOneStateChangePerPass) {
  // The handler returns at once, and the server then shuts the connection down.
  LoopbackServer closing([](Peer&) {});
  Rig r;
  r.Connect(closing.port());
  auto tcp = r.m.clientSession()->TcpSession();
  // No pass runs during this wait, so the link is already gone before the first Update. The
  // connection is still reported first, and the drop one pass later.
  ASSERT_TRUE(WaitFor([&] { return tcp->sessionState() == TCPSession::DISCONNECTED; }));
  r.m.Update();
  EXPECT_EQ(r.Take(), std::vector<std::string>{"ConnectComplete 0"});
  r.m.Update();
  EXPECT_EQ(r.Take(), std::vector<std::string>{"DisconnectedComplete 0"});
  EXPECT_EQ(r.m.tcpState(), NETWORK_STATE::DISCONNECT);
}

TEST(NetworkManager, ReconnectWhileConnectedPassesThroughDisconnected) {
  LoopbackServer echo(LoopbackServer::Echo());
  Rig r;
  r.Connect(echo.port());
  ASSERT_TRUE(r.PumpUntilTrace("ConnectComplete 0"));
  r.Take();
  const auto session = r.m.clientSession()->TcpSession();

  // Handled in two steps: the connected state drops the link and reports it, then the disconnected
  // state starts the new connection. The two log lines name the state that handled each step.
  r.m.Reconnect();
  EXPECT_EQ(r.Take(), std::vector<std::string>{"DisconnectedComplete 0"});  // during the call
  EXPECT_TRUE(r.log.Has("网络断开 :Tavorine.NetworkConnectedState"));
  EXPECT_TRUE(r.log.Has("网络重连 :Tavorine.NetworkDisconnectedState"));
  EXPECT_EQ(r.m.tcpState(), NETWORK_STATE::DISCONNECT);
  r.m.Update();
  EXPECT_EQ(r.Take(), std::vector<std::string>{"ConnectComplete 0"});
  EXPECT_EQ(r.m.clientSession()->TcpSession(), session);  // the same session, a new socket
  // A second accepted connection proves that the kept session really opened a new socket.
  EXPECT_TRUE(echo.WaitAccepted(2));

  r.m.Send(Frame("again"));
  ASSERT_TRUE(r.PumpUntilTrace("packet again"));
}

TEST(NetworkManager, SendOutsideTheConnectedStateSendsNothing) {
  // Declared before the server, so it is destroyed after the handler threads that write into it
  // have been joined.
  MultiSink sink;
  LoopbackServer server(sink.Handler());
  Rig r;
  r.Connect(server.port());
  ASSERT_TRUE(r.PumpUntilTrace("ConnectComplete 0"));
  r.m.Disconnect();
  ASSERT_TRUE(r.PumpUntilTrace("DisconnectedComplete 0"));
  r.m.Send(Frame("lost"));
  EXPECT_TRUE(r.log.Has("断网下不能发包"));

  r.m.Reconnect();
  // Waits on the state and not on the trace, which still holds the first connection's
  // "ConnectComplete 0" and would match too early.
  ASSERT_TRUE(r.PumpUntil([&] { return r.m.tcpState() == NETWORK_STATE::CONNECT; }));
  r.m.Send(Frame("kept"));
  // Connection 1 is the one made by Reconnect. "kept" is framed to 2 + 4 = 6 bytes.
  ASSERT_TRUE(WaitFor([&] { return sink.Of(1).size() >= 6; }));
  // Gives stray bytes time to arrive, so the exact comparisons below would catch the "lost" frame
  // on either connection.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(sink.Of(0).empty());
  EXPECT_EQ(sink.Of(1), Frame("kept"));
}

TEST(NetworkManager, FailedReconnectLeavesNone) {
  // Held by pointer so the test can destroy the server midway, which drops the live link and also
  // closes the listening port.
  auto server = std::make_unique<LoopbackServer>(LoopbackServer::Echo());
  Rig r;
  r.Connect(server->port());
  ASSERT_TRUE(r.PumpUntilTrace("ConnectComplete 0"));
  server.reset();  // the listener goes: reconnecting is refused
  ASSERT_TRUE(r.PumpUntilTrace("DisconnectedComplete 0"));
  r.Take();

  r.m.Reconnect();
  // The failure is reported before Reconnect returns, with the same code 107 that a refused first
  // Connect gives.
  EXPECT_EQ(r.Take(), std::vector<std::string>{"ReconnectFail 107"});
  EXPECT_EQ(r.m.tcpState(), NETWORK_STATE::NONE);
  r.m.Send(Frame("x"));
  // This text differs by one character from the one logged in the disconnected state, so it tells
  // which state refused the packet.
  EXPECT_TRUE(r.log.Has("断网了不能发包"));
}

TEST(NetworkManager, ConnectFailuresAreReportedBeforeConnectReturns) {
  LoopbackServer listening([](Peer&) {});
  struct Case {
    const char* what;
    std::string host;
    int port;
    TCPConnector::Hooks hooks;
    std::string report;
  } cases[] = {
      {"unresolvable", "nohost.invalid", 4000,
       {[](const std::string&, auto) { return std::optional<asio::ip::address>(); }, {}}, "ConnectFail 101"},
      {"time-out", "127.0.0.1", listening.port(), {{}, [](ConnectSignal&, auto) { return false; }}, "ConnectFail 999"},
      {"refused", "127.0.0.1", ClosedPort(), {}, "ConnectFail 107"},
  };
  for (auto& c : cases) {
    Rig r;
    r.m.SetConnectorHooks(c.hooks);
    r.Connect(c.port, c.host);
    EXPECT_EQ(r.Take(), std::vector<std::string>{c.report}) << c.what;
    // Kept to compare identity: a repeated failure must report again without building a new state
    // object.
    const INetworkState* none = r.m.networkState();
    // A second attempt while NONE keeps the same state object.
    r.Connect(c.port, c.host);
    EXPECT_EQ(r.m.networkState(), none) << c.what;
    EXPECT_EQ(r.Take(), std::vector<std::string>{c.report}) << c.what;
    // Ten more passes show that the failure was not also queued for a later frame.
    for (int frame = 0; frame < 10; ++frame) r.m.Update();
    EXPECT_TRUE(r.trace.empty()) << c.what;
    EXPECT_EQ(r.m.tcpState(), NETWORK_STATE::NONE) << c.what;
  }
}

// A failed Connect to another host leaves the None state entered with the earlier connection's
// values, so Reconnect goes back to the earlier host on the earlier session.
TEST(NetworkManager, ReconnectAfterAFailedConnectReturnsToTheEarlierHost) {
  LoopbackServer a(LoopbackServer::Echo());
  Rig r;
  r.Connect(a.port());
  ASSERT_TRUE(r.PumpUntilTrace("ConnectComplete 0"));
  r.Take();
  r.Connect(ClosedPort());
  // The working link to the first server is given up without a DisconnectedComplete; the failed
  // attempt is the sole report.
  EXPECT_EQ(r.Take(), std::vector<std::string>{"ConnectFail 107"});
  r.m.Reconnect();
  EXPECT_TRUE(r.log.Has("网络重连 :Tavorine.NetworkNoneState"));
  ASSERT_TRUE(r.PumpUntilTrace("ConnectComplete 0"));
  // The first server has now accepted twice: the original connection and the reconnect.
  EXPECT_TRUE(a.WaitAccepted(2));
  r.m.Send(Frame("back on A"));
  ASSERT_TRUE(r.PumpUntilTrace("packet back on A"));
}

TEST(NetworkManager, NewManagerIgnoresEverythingButConnect) {
  Rig r;
  r.m.Disconnect();
  r.m.Reconnect();
  r.m.Send(Frame("x"));
  r.m.Update();
  EXPECT_TRUE(r.trace.empty());
  EXPECT_EQ(r.m.networkState(), nullptr);
  // With no state object yet, tcpState already reads CONNECT, so that value alone does not prove a
  // connection.
  EXPECT_EQ(r.m.tcpState(), NETWORK_STATE::CONNECT);
  // This fragment begins both refusal messages for Send, so neither was logged.
  EXPECT_FALSE(r.log.Has("断网"));
}

// A packet callback that changes the callback list and connects anew: the pass ends on the old
// queue (kept alive while its packet is being handled), the new callback gets the new link's
// packets, and the removed one is never called again.
TEST(NetworkManager, ACallbackThatConnectsAnewEndsThePassOnTheOldQueue) {
  Bytes first;
  for (int i = 0; i < 5; ++i) Append(first, Frame("a" + std::to_string(i)));
  LoopbackServer a([first](Peer& p) {
    p.Send(first);
    Bytes ignored;
    p.RecvUntilClosed(ignored, 10000ms);
  });
  LoopbackServer b([](Peer& p) {
    p.Send(Frame("b0"));
    Bytes ignored;
    p.RecvUntilClosed(ignored, 10000ms);
  });
  Rig r;
  r.Connect(a.port());
  // Waits without a pass, so all five packets are queued when the single Update below starts.
  ASSERT_TRUE(WaitFor([&] { return r.m.networkSyncQueue() && r.m.networkSyncQueue()->ReceivePending() == 5; }));
  std::vector<std::string> seen;
  // Declared ahead of the lambda, which captures it by reference; Add returns the id after the
  // lambda has been built.
  int first_id = 0;
  first_id = r.m.receiveEventCallback_.Add([&](const Packet& p) {
    seen.push_back("old " + Text(p));
    r.m.receiveEventCallback_.Remove(first_id);
    r.m.receiveEventCallback_.Add([&](const Packet& q) { seen.push_back("new " + Text(q)); });
    // Replaces the queue while its packet a0 is being handled, so a1 to a4 are never delivered.
    r.Connect(b.port());
  });
  // Kept for comparison and never dereferenced, as the queue may be gone by then.
  const NetworkSyncQueue* old = r.m.networkSyncQueue().get();
  r.m.Update();
  EXPECT_NE(r.m.networkSyncQueue().get(), old);
  EXPECT_EQ(seen, std::vector<std::string>{"old a0"});
  // The rig's own callback was registered first and stays in the list, so it records a0 as well.
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"ConnectComplete 0", "packet a0"}));
  ASSERT_TRUE(r.PumpUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1], "new b0");
}

// Raising through a kept snapshot sees every change made before the raise, also changes made by
// a callback of the raise in progress, whose own list stays alive until it returns.
TEST(CallbackList, SnapshotRaisesFollowEveryChange) {
  CallbackList<int> list;
  // One snapshot serves every raise here, the nested one included, so it is refreshed while the
  // outer raise is still running.
  CallbackList<int>::Snapshot snap;
  std::vector<std::string> calls;
  list.Raise(snap, 0);  // empty
  const int a = list.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  list.Raise(snap, 1);
  int b = 0;
  b = list.Add([&](int v) {
    calls.push_back("b" + std::to_string(v));
    // Limits the changes to the raise with value 2; the nested raise passes 20, so b could not
    // recurse even if it were still listed.
    if (v != 2) return;
    list.Remove(b);  // b's own function must survive the nested raise below
    list.Remove(a);
    list.Add([&](int w) { calls.push_back("c" + std::to_string(w)); });
    list.Raise(snap, 20);
    calls.push_back("b still running");
  });
  // The outer raise walks the list it began with, a then b, so c gets no call with 2. The nested
  // raise sees c alone and yields "c20" before b resumes.
  list.Raise(snap, 2);
  list.Raise(snap, 3);
  list.Remove(1000);  // unknown id: the list is unchanged in content
  list.Raise(snap, 4);
  list.Raise(5);  // the plain raise sees the same list
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b2", "c20", "b still running", "c3", "c4", "c5"}));
}
