// The module pass over its clients, the clients' reports, and what survives a failing callback,
// against real loopback servers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Runtime/ClassFactory.h"
#include "ServiceTestSupport.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

using namespace Tavorine;
using namespace Tavorine::Sproto;
using namespace nettest;
using namespace svctest;

namespace {

// The cast result is used unchecked, so the client must be a NetClient.
NetworkManager& ManagerOf(const std::shared_ptr<INetClient>& c) {
  return std::dynamic_pointer_cast<NetClient>(c)->networkManager();
}
// Looks at the queue without pumping it. A client has no queue at first, which counts as nothing
// pending.
std::size_t Pending(const std::shared_ptr<INetClient>& c) {
  const auto& q = ManagerOf(c).networkSyncQueue();
  return q ? q->ReceivePending() : 0;
}
// Lets a test wait until a connection result is queued while its callback has not yet run, so that
// the next Update alone decides the order of reports.
bool StatePending(const std::shared_ptr<INetClient>& c) {
  const auto& q = ManagerOf(c).networkSyncQueue();
  return q && q->HasNetworkStateEvent();
}

}  // namespace

TEST_F(ServiceTest, ClientsArePumpedInCreationOrderIncludingOneCreatedDuringThePass) {
  LoopbackServer echo(LoopbackServer::Echo());
  Recorder rec;
  NetService net;
  auto a = net.CreateClient(rec.Events("a"), rec.Packets("a"));
  auto b = net.CreateClient(rec.Events("b"), rec.Packets("b"));
  ASSERT_EQ(net.netClients().size(), 2u);
  EXPECT_EQ(net.netClients()[0], a);
  EXPECT_EQ(net.netClients()[1], b);

  // Connected in the opposite order: the pass still goes a, then b.
  b->Connect("127.0.0.1", echo.port());
  a->Connect("127.0.0.1", echo.port());
  ASSERT_TRUE(WaitFor([&] { return StatePending(a) && StatePending(b); }));
  net.Update();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a ConnectComplete 0", "b ConnectComplete 0"}));

  // a's packet callback creates and connects a third client; the same pass reaches it.
  std::shared_ptr<INetClient> c;
  // The callback stays attached, so this flag limits the creation to a's first packet: exchange
  // returns true once and false from then on.
  auto first = std::make_shared<bool>(true);
  ManagerOf(a).receiveEventCallback_.Add([&, first](const Packet&) {
    if (!std::exchange(*first, false)) return;
    c = net.CreateClient(rec.Events("c"), rec.Packets("c"));
    c->Connect("127.0.0.1", echo.port());
    // Blocks inside the pass until c's result is queued; otherwise the pass could reach c too
    // early and report nothing for it.
    ASSERT_TRUE(WaitFor([&] { return StatePending(c); }));
  });
  b->Send(Frame("from b"));
  a->Send(Frame("from a"));
  // Both packets must be waiting before the pass, or the trace would depend on which echo came
  // back first.
  ASSERT_TRUE(WaitFor([&] { return Pending(a) == 1 && Pending(b) == 1; }));
  net.Update();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a packet from a", "b packet from b", "c ConnectComplete 0"}));
  ASSERT_EQ(net.netClients().size(), 3u);
  EXPECT_EQ(net.netClients()[2], c);
  EXPECT_FALSE(rec.offMain);
}

// a's callbacks fail: the error is logged at the module pass, b is still pumped in the same
// pass, and a's next packet comes in the next pass, decoded normally.
TEST_F(ServiceTest, AFailingCallbackIsLoggedAndTheOthersGoOn) {
  LoopbackServer echo(LoopbackServer::Echo());
  Recorder rec;
  C2S c2s;
  SprotoRpc rpc{&c2s};  // decodes the echoed requests
  SprotoRpc::RpcRequest send = rpc.Attach(&c2s);
  NetService net;
  auto a = net.CreateClient(
      [&](NetEvent e, int code) {
        // Noted before the throw, so the trace shows the event even though the callback fails.
        rec.Note(std::string("a ") + Name(e) + " " + std::to_string(code));
        if (e == NetEvent::ConnectComplete) throw std::runtime_error("boom in the connect callback");
      },
      [&](const Packet& p) {
        SprotoRpc::RpcInfo in = rpc.Dispatch(p);  // throws SprotoError for a bad message
        rec.Note("a request " + static_cast<const Message&>(*in.requestObj).As<std::string>("text"));
      });
  auto b = net.CreateClient(rec.Events("b"), rec.Packets("b"));
  a->Connect("127.0.0.1", echo.port());
  b->Connect("127.0.0.1", echo.port());
  ASSERT_TRUE(WaitFor([&] { return StatePending(a) && StatePending(b); }));
  net.Update();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a ConnectComplete 0", "b ConnectComplete 0"}));
  EXPECT_EQ(log.Count("a network callback failed: boom in the connect callback"), 1);
  // The exception came from the callback, not the socket, so the connection stays up and can be
  // used below.
  EXPECT_EQ(ManagerOf(a).tcpState(), NETWORK_STATE::CONNECT);

  Message chat(Schemas::Get().chatRequest);
  chat.Set("text", std::string("still here"));
  Bytes good = send.Invoke(chat);
  Bytes truncated(good.begin(), good.end() - 3);
  // The damaged message travels in an intact frame, so it arrives as a normal packet and fails
  // only when the callback decodes it.
  a->Send(Frame(truncated));
  a->Send(Frame(good));
  b->Send(Frame("b one"));
  ASSERT_TRUE(WaitFor([&] { return Pending(a) == 2 && Pending(b) == 1; }));
  // The throw ends a's turn after one packet, and b is still served in the same pass.
  net.Update();
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"b packet b one"});
  EXPECT_EQ(log.Count("a network callback failed: sproto"), 1);
  EXPECT_EQ(Pending(a), 1u);  // the bad message is dropped, the good one waits
  net.Update();
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"a request still here"});
  // One failure from the connect callback and one from the bad message; the good packet added
  // none.
  EXPECT_EQ(log.Count("a network callback failed"), 2);
}

// Only the refused case uses the network's own answer. The resolver hook returns no address,
// giving 101 without a name lookup, and the wait hook returns false, giving 999 against a
// listening port without waiting for a real time-out.
TEST_F(ServiceTest, ConnectFailuresAreReportedWithTheirCodesBeforeConnectReturns) {
  LoopbackServer listening([](Peer&) {});
  struct Case {
    const char* what;
    std::string host;
    int port;
    TCPConnector::Hooks hooks;
    std::string report;
  } cases[] = {
      {"refused", "127.0.0.1", ClosedPort(), {}, "c ConnectFail 107"},
      {"unresolvable", "nohost.invalid", 4000,
       {[](const std::string&, auto) { return std::optional<asio::ip::address>(); }, {}}, "c ConnectFail 101"},
      {"time-out", "127.0.0.1", listening.port(), {{}, [](ConnectSignal&, auto) { return false; }}, "c ConnectFail 999"},
  };
  for (auto& k : cases) {
    Recorder rec;
    NetService net;
    auto c = net.CreateClient(rec.Events("c"), rec.Packets("c"));
    // Has to come before Connect, which runs the whole attempt before it returns.
    ManagerOf(c).SetConnectorHooks(k.hooks);
    c->Connect(k.host, k.port);
    // Read with no Update in between, which proves the report was made inside Connect. The passes
    // that follow must not repeat it.
    EXPECT_EQ(rec.Take(), std::vector<std::string>{k.report}) << k.what;
    for (int frame = 0; frame < 5; ++frame) net.Update();
    EXPECT_TRUE(rec.trace.empty()) << k.what;
  }
}

// A failed reconnection switches the manager to NONE before the report; without a connection
// callback the switch still happens.
TEST_F(ServiceTest, AFailedReconnectionIsReportedAfterTheSwitchToNone) {
  // Held by pointer so that it can be destroyed in the middle of the test while the clients live
  // on.
  auto server = std::make_unique<LoopbackServer>(LoopbackServer::Echo());
  Recorder rec;
  NetService net;
  // Starts with a value other than the expected one, so the later check passes only if the
  // callback really stored the state.
  NETWORK_STATE atReport = NETWORK_STATE::CONNECT;
  // Declared before it is assigned because the callback captures it by reference to look at its
  // own client.
  std::shared_ptr<INetClient> c;
  c = net.CreateClient(
      [&](NetEvent e, int code) {
        if (e == NetEvent::ReconnectFail) atReport = ManagerOf(c).tcpState();
        rec.Note(std::string(Name(e)) + " " + std::to_string(code));
      },
      nullptr);
  auto silent = net.CreateClient(nullptr, nullptr);
  c->Connect("127.0.0.1", server->port());
  silent->Connect("127.0.0.1", server->port());
  // `silent` makes no reports, so its progress can be seen only in the manager's state.
  ASSERT_TRUE(PumpUntil(net, [&] {
    return rec.Has("ConnectComplete 0") && ManagerOf(silent).tcpState() == NETWORK_STATE::CONNECT;
  }));
  server.reset();  // reconnecting is refused from now on
  // Both clients must have noticed the loss before Reconnect is called.
  ASSERT_TRUE(PumpUntil(net, [&] {
    return rec.Has("DisconnectedComplete 0") && ManagerOf(silent).tcpState() == NETWORK_STATE::DISCONNECT;
  }));
  rec.Take();

  c->Reconnect();
  // As with Connect, the failure is reported before the call returns, so no pass is needed.
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"ReconnectFail 107"});
  EXPECT_EQ(atReport, NETWORK_STATE::NONE);
  silent->Reconnect();
  EXPECT_EQ(ManagerOf(silent).tcpState(), NETWORK_STATE::NONE);
}

TEST_F(ServiceTest, SendWhileNotConnectedSendsNothing) {
  MultiSink sink;
  LoopbackServer server(sink.Handler());
  Recorder rec;
  NetService net;
  auto c = net.CreateClient(rec.Events("c"), rec.Packets("c"));

  c->Send(Frame("before any connect"));  // no state yet: ignored silently
  // This text is common to both messages checked below, so neither may have been logged yet.
  EXPECT_FALSE(log.Has("断网"));
  c->Connect("127.0.0.1", ClosedPort());
  // A failed connect and a finished disconnect are logged with different texts, and each send must
  // log its own exactly once.
  c->Send(Frame("after a failed connect"));
  EXPECT_EQ(log.Count("断网了不能发包"), 1);

  c->Connect("127.0.0.1", server.port());
  ASSERT_TRUE(PumpUntil(net, [&] { return rec.Has("c ConnectComplete 0"); }));
  c->Disconnect();
  ASSERT_TRUE(PumpUntil(net, [&] { return rec.Has("c DisconnectedComplete 0"); }));
  c->Send(Frame("after disconnect"));
  EXPECT_EQ(log.Count("断网下不能发包"), 1);
  // Gives bytes sent by mistake time to reach the server before the sink is checked for being
  // empty.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(sink.Of(0).empty());
}

TEST_F(ServiceTest, TheClassesAreReachableByName) {
  LoopbackServer echo(LoopbackServer::Echo());
  std::shared_ptr<INetServcice> net = plat::ClassFactory::Create<INetServcice>("", "Tavorine.NetService");
  ASSERT_TRUE(net);
  // Pins the numeric values, which code that reaches the enum by name or number depends on.
  EXPECT_EQ(plat::TypeOf<NetEvent>().FindEnum("ReconnectFail")->value, 3);
  EXPECT_EQ(plat::TypeOf<NetEvent>().FindEnum("AuthFail")->value, 4);

  Recorder rec;
  auto c = std::dynamic_pointer_cast<NetClient>(net->CreateClient(rec.Events("c"), rec.Packets("c")));
  const plat::Type& t = c->GetType();
  EXPECT_TRUE(t.IsA(plat::TypeOf<INetClient>()));
  const plat::Value self(c);
  // The arguments follow the order of Connect's parameters, host then port.
  plat::Value connectArgs[] = {std::string("127.0.0.1"), echo.port()};
  // From here the client is driven by method name only, and must produce the same events and
  // packets as direct calls.
  t.Call(self, "Connect", connectArgs);
  ASSERT_TRUE(PumpUntil(*net, [&] { return rec.Has("c ConnectComplete 0"); }));
  plat::Value sendArgs[] = {plat::Value(Frame("by name"))};
  t.Call(self, "Send", sendArgs);
  ASSERT_TRUE(PumpUntil(*net, [&] { return rec.Has("c packet by name"); }));
  t.Call(self, "Disconnect", {});
  ASSERT_TRUE(PumpUntil(*net, [&] { return rec.Has("c DisconnectedComplete 0"); }));
}
