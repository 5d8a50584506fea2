/*
 * Runs requests and answers between a client and a server endpoint built over one schema. `send`
 * writes a request, `server` dispatches the bytes, the Response function in the result writes the
 * answer, and `client` reads it back. Vector lines pin the exact bytes, while the other tests pin
 * session bookkeeping, error texts and the state left after a failure. Invoke with a session
 * records it on the client, so a request must be sent through `send` before the client can
 * dispatch its answer. The last test replaces a process-wide type creator and restores it on exit.
 */
#include <gtest/gtest.h>

#include "Platform/Base/Console.h"
#include "TestSchemas.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

using namespace Tavorine::Sproto;
using namespace rpctest;
using RpcType = SprotoRpc::RpcType;

namespace {

// Turns only a SprotoError into text; an exception of another type escapes and fails the test. The
// "(no error)" marker lets a check demand a failure without fixing its wording.
std::string ErrorOf(auto&& fn) {
  try {
    fn();
  } catch (const SprotoError& e) {
    return e.what();
  }
  return "(no error)";
}

// Collects console errors for the test's lifetime.
struct ConsoleErrors {
  ConsoleErrors() {
    plat::Console::SetEcho(false);
    // The hook captures `this`, so the object must stay in place and the destructor has to remove
    // the hook before `lines` goes away.
    id = plat::Console::AddHook([this](std::string_view m, std::string_view, plat::LogType t) {
      if (t == plat::LogType::Error) lines.emplace_back(m);
    });
  }
  ~ConsoleErrors() {
    plat::Console::RemoveHook(id);
    plat::Console::SetEcho(true);
  }
  int id;
  std::vector<std::string> lines;
};

std::unique_ptr<Message> Make(const Schema& s, const char* field, Value v) {
  auto m = std::make_unique<Message>(s);
  m->Set(field, std::move(v));
  return m;
}

// Each test gets a new client and server, hence an empty session dictionary. The protocol tables
// behind c2s and s2c live as long as the process, so entries added to them outlast the test.
struct RpcFixture : ::testing::Test, RpcPair {
  const Schemas& s = Schemas::Get();
};

}  // namespace

TEST_F(RpcFixture, RequestVectors) {
  int n = 0;
  for (const auto& d : ReadJsonl("sproto.jsonl")) {
    if (std::string((*d)["kind"].GetString()) != "request") continue;
    ++n;
    SCOPED_TRACE((*d)["name"].GetString());
    const Proto& p = s.Find((*d)["proto"].GetString());
    // A null session in the vector stays nullopt: the request is then written without one, and the
    // dispatch below must offer no Response function.
    std::optional<std::int64_t> session;
    if (!(*d)["session"].IsNull()) session = (*d)["session"].GetInt64();
    Bytes message = Hex((*d)["message"].GetString());

    auto req = FromJson(*p.request, (*d)["value"]);
    EXPECT_EQ(ToHex(send.Invoke(*req, session)), ToHex(message));
    EXPECT_EQ(ToHex(client.Unpack(message)), (*d)["unpacked"].GetString());

    SprotoRpc::RpcInfo info = server.Dispatch(message);
    EXPECT_EQ(info.type, RpcType::REQUEST);
    EXPECT_EQ(info.tag, p.tag);
    // A request's session is not reported in the result; it shows only through Response being set.
    EXPECT_FALSE(info.session);
    EXPECT_FALSE(info.responseObj);
    EXPECT_TRUE(Matches(info.requestObj.get(), (*d)["value"]));
    EXPECT_EQ(bool(info.Response), session.has_value());
  }
  // Without the count, a vector file that has no matching lines would pass with nothing checked.
  EXPECT_EQ(n, 3);
}

TEST_F(RpcFixture, ResponseVectors) {
  int n = 0;
  for (const auto& d : ReadJsonl("sproto.jsonl")) {
    if (std::string((*d)["kind"].GetString()) != "response") continue;
    ++n;
    SCOPED_TRACE((*d)["name"].GetString());
    const Proto& p = s.Find((*d)["proto"].GetString());
    std::int64_t session = (*d)["session"].GetInt64();
    Bytes message = Hex((*d)["message"].GetString());

    // The server answers a request that carried this session.
    SprotoRpc::RpcInfo in = server.Dispatch(send.Invoke(Message(*p.request), session));
    ASSERT_TRUE(in.Response);
    auto answer = FromJson(*p.response, (*d)["value"]);
    EXPECT_EQ(ToHex(in.Response(*answer)), ToHex(message));

    // The client can decode this because the Invoke above registered the same session with this
    // protocol's response type.
    SprotoRpc::RpcInfo out = client.Dispatch(message);
    EXPECT_EQ(out.type, RpcType::RESPONSE);
    EXPECT_EQ(out.session, session);
    EXPECT_FALSE(out.tag);
    EXPECT_FALSE(out.requestObj);
    EXPECT_TRUE(Matches(out.responseObj.get(), (*d)["value"]));
  }
  EXPECT_EQ(n, 2);
}

TEST_F(RpcFixture, AnswersMatchTheirSession) {
  auto login = Make(s.loginRequest, "account", std::string("a"));
  Bytes req = send.Invoke(*login, 7);
  SprotoRpc::RpcInfo in = server.Dispatch(req);
  Bytes answer = in.Response(*Make(s.loginResponse, "uid", 99));

  // Delivered twice, decoded twice; the session stays known.
  for (int i = 0; i < 2; ++i) {
    SprotoRpc::RpcInfo out = client.Dispatch(answer);
    EXPECT_EQ(out.type, RpcType::RESPONSE);
    EXPECT_EQ(out.session, 7);
    ASSERT_TRUE(out.responseObj);
    EXPECT_EQ(out.responseObj->TypeName(), "Test.login.response");
    EXPECT_EQ(static_cast<Message&>(*out.responseObj).As<std::int64_t>("uid"), 99);
  }
  EXPECT_EQ(client.sessionDictionary().size(), 1u);

  // A session reused by a request without an answer type now yields no object.
  send.Invoke(Message(s.moveRequest), 7);
  // These are the same bytes as before, so the different outcome comes from the session entry
  // alone: an answer carries its session but not its type.
  SprotoRpc::RpcInfo out = client.Dispatch(answer);
  EXPECT_EQ(out.type, RpcType::RESPONSE);
  EXPECT_FALSE(out.responseObj);
}

// The last header is spelled out by hand: field count 1, a zero field word meaning that the value
// sits in the data part, length 8, then 4294967296 in little-endian order, one more than 32 bits
// can hold.
TEST_F(RpcFixture, HeaderFaults) {
  SprotoRpc other{&s2c};  // another client used session 8, this one never did
  SprotoRpc::RpcInfo in = server.Dispatch(other.Attach(&c2s).Invoke(Message(s.chatRequest), 8));
  Bytes answer8 = in.Response(Message(s.chatResponse));
  EXPECT_EQ(ErrorOf([&] { client.Dispatch(answer8); }), "Unknown session: 8");
  EXPECT_EQ(ErrorOf([&] { client.Dispatch(client.Pack(Bytes{0, 0, 0, 0})); }), "session not found");
  // A type beyond 32 bits is not a protocol tag.
  EXPECT_NE(ErrorOf([&] { server.Dispatch(server.Pack(Hex("01000000" "08000000" "0000000001000000"))); })
                .find("protocol tag out of range"),
            std::string::npos);
}

TEST_F(RpcFixture, RequestWithoutSession) {
  Bytes req = send.Invoke(Message(s.heartbeatRequest));
  // 0100 is a field count of one, and 0600 is the inline integer (2 + 1) * 2 = 6 for type 2. A
  // session would be a second field and change the count.
  EXPECT_EQ(ToHex(client.Unpack(req)).substr(0, 8), "01000600");  // type 2 only
  EXPECT_TRUE(client.sessionDictionary().empty());
  SprotoRpc::RpcInfo in = server.Dispatch(req);
  EXPECT_EQ(in.tag, 2);
  EXPECT_FALSE(in.Response);
}

TEST_F(RpcFixture, UnregisteredRequestTagIsLoggedAndDispatchedEmpty) {
  ConsoleErrors log;
  SprotoRpc bare{&s2c};  // knows no requests
  // Session 3 is what makes Response available below, even though the tag has no request type on
  // this side.
  Bytes req = send.Invoke(Message(s.chatRequest), 3);
  SprotoRpc::RpcInfo in = bare.Dispatch(req);
  EXPECT_EQ(in.type, RpcType::REQUEST);
  EXPECT_EQ(in.tag, 25);
  EXPECT_FALSE(in.requestObj);
  EXPECT_TRUE(in.Response);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Protocol tag not find :25"});
  // The answer writer still checks the table.
  EXPECT_EQ(ErrorOf([&] { in.Response(Message(s.chatResponse)); }), "sproto: unknown protocol tag 25");

  // HasResponse leaves an empty entry behind: later requests on the tag decode to nothing, silently.
  EXPECT_FALSE(s2c.Protocol()->HasResponse(25));
  // Cleared so that the next check sees only what the second dispatch of the same bytes logs.
  log.lines.clear();
  EXPECT_FALSE(bare.Dispatch(req).requestObj);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RpcFixture, TypeMismatchesFailBeforeAnythingChanges) {
  // A request whose type is not the registered one: nothing is registered.
  Message wrong(s.chatResponse);  // tag 25, but a response type
  // Tag 25 is registered, so the lookup succeeds and it is the type comparison that throws, before
  // session 5 is stored.
  EXPECT_EQ(ErrorOf([&] { send.Invoke(wrong, 5); }),
            "request type: Test.chat.response not is expected. Test.chat.request");
  EXPECT_TRUE(client.sessionDictionary().empty());
  // Person was declared without a tag, which is reported as -1.
  EXPECT_EQ(ErrorOf([&] { send.Invoke(Message(s.person)); }), "sproto: unknown protocol tag -1");

  SprotoRpc::RpcInfo in = server.Dispatch(send.Invoke(Message(s.chatRequest), 5));
  EXPECT_EQ(ErrorOf([&] { in.Response(Message(s.loginResponse)); }),
            "response type: Test.login.response is not expected.(Test.chat.response)");
  // The failed write leaves the endpoint usable.
  EXPECT_EQ(client.Dispatch(in.Response(Message(s.chatResponse))).session, 5);
  // Move is registered without an answer type, so the expected name in the error is empty and no
  // answer can be written.
  SprotoRpc::RpcInfo move = server.Dispatch(send.Invoke(Message(s.moveRequest), 6));
  EXPECT_EQ(ErrorOf([&] { move.Response(Message(s.chatResponse)); }),
            "response type: Test.chat.response is not expected.()");
}

TEST_F(RpcFixture, BadPayloadsLeaveTheEndpointWorking) {
  Bytes good = send.Invoke(*Make(s.chatRequest, "text", std::string("hello")), 9);
  // Each input fails at another point: nothing to read; a raw-run marker without its count; mask
  // 3f announcing six bytes where two follow; eight zero bytes, a header with neither type nor
  // session; and 01 00 00 00 ff 00 00 00, one field whose data claims 255 bytes.
  for (const char* bad : {"", "ff", "3f0102", "0100", "1101ff"}) {
    Bytes b = Hex(bad);
    EXPECT_NE(ErrorOf([&] { server.Dispatch(b); }), "(no error)") << "'" << bad << "'";
  }
  Bytes truncated(good.begin(), good.end() - 3);
  EXPECT_NE(ErrorOf([&] { server.Dispatch(truncated); }), "(no error)");
  // The same server decodes the intact request after six failures, so no partial state may survive
  // a throw.
  SprotoRpc::RpcInfo in = server.Dispatch(good);
  EXPECT_EQ(static_cast<Message&>(*in.requestObj).As<std::string>("text"), "hello");
}

TEST_F(RpcFixture, OffsetSkipsALeadingPrefix) {
  Bytes req = send.Invoke(Message(s.heartbeatRequest));
  Bytes framed = {0x00, std::uint8_t(req.size())};
  framed.insert(framed.end(), req.begin(), req.end());
  // The argument 2 is the offset past the prefix; the expected 2 is the heartbeat tag.
  EXPECT_EQ(server.Dispatch(framed, 2).tag, 2);
  EXPECT_NE(ErrorOf([&] { server.Dispatch(framed, framed.size() + 1); }), "(no error)");
  // Pack's second argument is a length, not an offset: two of the three bytes are packed, and
  // asking for two out of one throws.
  EXPECT_EQ(server.Pack(Bytes{1, 2, 3}, 2), server.Pack(Bytes{1, 2}));
  EXPECT_NE(ErrorOf([&] { server.Pack(Bytes{1}, 2); }), "(no error)");
}

TEST_F(RpcFixture, WritersKeepTheirEndpointAlive) {
  std::optional<SprotoRpc::RpcRequest> later;
  SprotoRpc::ResponseFunction reply;
  {
    SprotoRpc gone{&c2s};
    later.emplace(gone.Attach(&c2s));
    // `send` registers session 4 on the client, which outlives this block, so the reply written
    // later can still be matched.
    reply = gone.Dispatch(send.Invoke(Message(s.chatRequest), 4)).Response;
  }
  // `gone` has been destroyed here, so both writers must themselves hold what they need of the
  // endpoint.
  EXPECT_FALSE(later->Invoke(Message(s.chatRequest), 1).empty());
  EXPECT_EQ(client.Dispatch(reply(Message(s.chatResponse))).session, 4);
}

// Compiled message types, and the same table while the hot-fix host creates module types.
namespace {
// Has the same tag as Test.Ping but another name, so only the type comparison can tell them apart.
// The comma expression in the second static adds the field once, on the first call.
const Schema& OtherSchema() {
  static Schema s("Test.Other", 40);
  static bool filled = (s.Add("n", 0, FieldKind::Integer), true);
  (void)filled;
  return s;
}
const Schema& PingSchema() {
  static Schema s("Test.Ping", 40);
  static bool filled = (s.Add("n", 0, FieldKind::Integer), true);
  (void)filled;
  return s;
}
}  // namespace

// A class of its own, so that dynamic_cast can tell a compiled object from a plain Message over
// the same schema.
struct Ping : Message {
  Ping() : Message(PingSchema()) {}
};
struct PingProtocol : ProtocolBase {
  PingProtocol() { protocol_->SetRequest<Ping>(40, "Test.Ping"); }
};

TEST(SprotoTypeFactory, CompiledAndModuleTypes) {
  // Restores the default on each way out, including the early return of a failed ASSERT; the
  // creator is process-wide and would otherwise affect later tests.
  struct Reset {
    ~Reset() { ProtocolFunctionDictionary::SetModuleTypeCreator(nullptr); }
  } reset;
  PingProtocol table;
  SprotoRpc server{&table};
  SprotoRpc client;
  SprotoRpc::RpcRequest send = client.Attach(&table);
  Ping ping;
  ping.Set("n", 5);
  Bytes req = send.Invoke(ping);
  // With no creator set, the compiled type registered in the table is built.
  EXPECT_NE(dynamic_cast<Ping*>(server.Dispatch(req).requestObj.get()), nullptr);
  EXPECT_FALSE(table.Protocol()->GenResponse(40, req, 0));  // no answer type
  EXPECT_EQ(ErrorOf([&] { table.Protocol()->GenResponse(41, req, 0); }), "sproto: unknown protocol tag 41");

  std::vector<std::string> asked;
  ProtocolFunctionDictionary::SetModuleTypeCreator([&](std::string_view name) -> std::unique_ptr<SprotoTypeBase> {
    asked.emplace_back(name);
    return std::make_unique<Message>(PingSchema());  // the module's own class of that name
  });
  // The creator now takes precedence over the compiled type and is asked for the registered name.
  SprotoRpc::RpcInfo in = server.Dispatch(req);
  EXPECT_EQ(asked, std::vector<std::string>{"Test.Ping"});
  ASSERT_TRUE(in.requestObj);
  EXPECT_EQ(dynamic_cast<Ping*>(in.requestObj.get()), nullptr);
  EXPECT_EQ(static_cast<Message&>(*in.requestObj).As<std::int64_t>("n"), 5);

  ProtocolFunctionDictionary::SetModuleTypeCreator(
      [](std::string_view) { return std::make_unique<Message>(OtherSchema()); });
  // What the creator returns is checked against the registered type, and a null result is an error
  // too.
  EXPECT_EQ(ErrorOf([&] { server.Dispatch(req); }), "sproto type: Test.Other not is expected. [Test.Ping]");
  ProtocolFunctionDictionary::SetModuleTypeCreator([](std::string_view) { return nullptr; });
  EXPECT_NE(ErrorOf([&] { server.Dispatch(req); }), "(no error)");
}
