// One request end to end: the module made by class name inside a plug-in, a client from
// CreateClient, a sproto request framed and sent, the server's answer handed to the callback on
// the main thread in a later framework frame and matched to its session by Dispatch.
#include <gtest/gtest.h>

#include "Platform/Runtime/ClassFactory.h"
#include "ServiceTestSupport.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

using namespace Tavorine;
using namespace Tavorine::Sproto;
using namespace nettest;
using namespace svctest;

namespace {

// Answers each framed login request with the account it named.
void LoginServer(Peer& p) {
  C2S c2s;
  SprotoRpc rpc{&c2s};
  for (;;) {
    auto head = p.Recv(2, 10000ms);
    if (!head) return;
    auto body = p.Recv(std::size_t((*head)[0]) << 8 | (*head)[1]);
    if (!body) return;
    SprotoRpc::RpcInfo in = rpc.Dispatch(*body);
    const auto& req = static_cast<const Message&>(*in.requestObj);
    Message answer(Schemas::Get().loginResponse);
    answer.Set("ok", true);
    answer.Set("uid", req.As<std::int64_t>("version") * 1000);
    answer.Set("name", "hero:" + req.As<std::string>("account"));
    if (!p.Send(Frame(in.Response(answer)))) return;
  }
}

struct NetPlugin : Plugin {
  NetPlugin() : Plugin("NetPlugin") {}
  void OnAddModule() override {
    AddModule<INetServcice>(plat::ClassFactory::Create<IModule>("", "Tavorine.NetService"));
  }
};

}  // namespace

TEST_F(ServiceTest, ARequestIsAnsweredInALaterFrameworkFrame) {
  LoopbackServer server(LoginServer);
  Recorder rec;
  S2C s2c;
  C2S c2s;
  SprotoRpc rpc{&s2c};
  SprotoRpc::RpcRequest send = rpc.Attach(&c2s);

  auto pm = PluginManager::Instance();
  pm->Registered(std::make_shared<NetPlugin>());
  pm->BeforeInit();
  pm->Init();
  ASSERT_TRUE(pm->Initialized());
  pm->AfterInit();
  EXPECT_EQ(ModuleKey<INetServcice>(), "Tavorine.INetServcice");
  std::shared_ptr<INetServcice> net = pm->FindModule<INetServcice>();
  ASSERT_TRUE(net);
  EXPECT_EQ(std::dynamic_pointer_cast<NetService>(net)->GetType().FullName(), "Tavorine.NetService");

  std::vector<std::string> answers;
  std::shared_ptr<INetClient> client = net->CreateClient(rec.Events("c"), [&](const Packet& packet) {
    rec.Note("packet");
    SprotoRpc::RpcInfo out = rpc.Dispatch(packet);
    ASSERT_EQ(out.type, SprotoRpc::RpcType::RESPONSE);
    ASSERT_TRUE(out.responseObj);
    const auto& m = static_cast<const Message&>(*out.responseObj);
    answers.push_back(std::string(m.TypeName()) + " session " + std::to_string(*out.session) + " uid " +
                      std::to_string(m.As<std::int64_t>("uid")) + " " + m.As<std::string>("name"));
  });
  client->Connect("127.0.0.1", server.port());
  ASSERT_TRUE(PumpUntil(*pm, [&] { return rec.Has("c ConnectComplete 0"); }));

  Message login(Schemas::Get().loginRequest);
  login.Set("account", std::string("ann"));
  login.Set("version", std::int64_t(7));
  client->Send(Frame(send.Invoke(login, 7)));
  EXPECT_TRUE(answers.empty());  // nothing arrives inside Send
  const int madeBefore = *c2s.made;
  int frames = 0;
  ASSERT_TRUE(PumpUntil(*pm, [&] { return ++frames, !answers.empty(); }));
  EXPECT_GE(frames, 1);
  EXPECT_EQ(answers, std::vector<std::string>{"Game.login.response session 7 uid 7000 hero:ann"});
  EXPECT_EQ(*c2s.made - madeBefore, 1);  // the answer came from the table's factory
  EXPECT_FALSE(rec.offMain);
  EXPECT_EQ(rec.trace, (std::vector<std::string>{"c ConnectComplete 0", "packet"}));
}
