// A module message and protocol class through the sproto RPC layer by name: the request writer
// packs the header and the message's own encode; Dispatch decodes what arrives into new module
// objects made by the hot-fix host, in interpreter mode and for a native module's types.
#include <gtest/gtest.h>

#include "BindFixture.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"
#include "Tavorine/Services/Net/Rpc/StructReader.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"

namespace bind_test {
namespace {

// Hello:encode writes a field count of 2, then one 16-bit word per field. A small integer is
// stored inline as (n + 1) * 2, so 42 becomes 86; a zero word means the value follows in the data
// part, where s4 puts a four-byte length before the text. Other returns the same tag as Hello, so
// the tag alone cannot tell them apart.
constexpr std::string_view kModule = R"lua(
local Hello = class("T.Hello", "Sproto.SprotoTypeBase")
function Hello:ctor(id, text) self.id, self.text = id, text end
function Hello:Tag() return 1 end
function Hello:encode(stream) return stream:Write(string.pack("<I2I2I2s4", 2, (self.id + 1) * 2, 0, self.text)) end
local Other = class("T.Other", "Sproto.SprotoTypeBase")
function Other:Tag() return 1 end
function Other:encode(stream) return 0 end

local Proto = class("T.Proto", "Sproto.ProtocolBase")
function Proto:ctor() self.Protocol:SetRequest(1, "T.Hello") end

local M = class("T.Rpc")
function M.static.Packed(which)
  local request = hotfix.type("Sproto.SprotoRpc")():Attach(Proto.new())
  local msg = which == "other" and Other.new() or Hello.new(42, "hi")
  return hotfix.bytestring(request:Invoke(msg))
end
function M.static.HasResponse() return Proto.new().Protocol:HasResponse(1) end
)lua";

TEST_F(BindTest, AModuleMessageIsPackedWithItsHeaderByTheRequestWriter) {
  Load(kModule);
  // Any argument but "other" makes Packed send a Hello.
  const std::string packed = Static("T.Rpc", "Packed", {plat::Value("hello")}).ToString();
  // In the expected bytes, 1,0 is the header's field count and 4,0 is type 1 stored as (1 + 1) *
  // 2. The struct follows with 2,0 for two fields, 86,0 for the id, 0,0 for the text held in the
  // data part, then the length 2 and its two characters.
  const std::vector<std::uint8_t> body =
      Tavorine::Sproto::SprotoPack::Unpack(std::vector<std::uint8_t>(packed.begin(), packed.end()));
  // The header {type = 1}, then the module's struct {id = 42, text = "hi"}; unpacking may pad.
  const std::vector<std::uint8_t> want = {1, 0, 4, 0, 2, 0, 86, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'};
  // The size is asserted first because the next line slices want.size() bytes off the front, which
  // must not run past the end.
  ASSERT_GE(body.size(), want.size());
  EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + std::ptrdiff_t(want.size())), want);
  // Proto registers a request for tag 1 and no response, so the table has none to report.
  EXPECT_FALSE(Static("T.Rpc", "HasResponse").As<bool>());
  // A message of another type than the table names for its tag is refused, naming both.
  try {
    Static("T.Rpc", "Packed", {plat::Value("other")});
    FAIL() << "no error";
  } catch (const Tavorine::Sproto::SprotoError& e) {
    EXPECT_NE(std::string(e.what()).find("T.Other"), std::string::npos) << e.what();
  }
}

// What a native module's message looks like: a runtime object that is a sproto message.
class NativeHello final : public plat::Object, public Tavorine::Sproto::SprotoTypeBase {
  // The host compares this name as text and NativeProto puts it in its table, so the spelling has
  // to agree in all of these places.
  PLAT_TYPE(NativeHello, plat::Object, "T.NativeHello")

 public:
  std::int64_t id = 0;
  std::string text;
  // Registering the fields by name is what lets the Lua side read m.id and m.text from a native
  // object.
  static void Reflect(plat::TypeBuilder<NativeHello>& t) { t.Field("id", &NativeHello::id).Field("text", &NativeHello::text); }
  // Writes nothing, since the tests only receive this type; the bytes it decodes come from the Lua
  // class T.Hello.
  int encode(Tavorine::Sproto::SprotoStream&) const override { return 0; }
  int Tag() const override { return 1; }
  std::string_view TypeName() const override { return "T.NativeHello"; }
  void clear() override { id = 0, text.clear(); }

 protected:
  void decode(Tavorine::Sproto::StructReader& r) override {
    // ReadTag turns negative when the fields run out, which ends the loop. The tags follow the
    // field order of Hello:encode, 0 for the id and 1 for the text, so this class can read what
    // T.Hello wrote.
    for (int tag; (tag = r.ReadTag()) >= 0;) {
      if (tag == 0) id = r.ReadInteger();
      if (tag == 1) text = r.ReadString();
    }
  }
};

// The hot-fix host the factories go through: the test's Lua domain in interpreter mode, the
// native type above in reflection mode.
class TestHot final : public Tavorine::Module, public Tavorine::IHotFixService {
 public:
  TestHot(Tavorine::LuaDomain* d, Tavorine::HotfixMode m) : domain(d), mode(m) {}
  Tavorine::HotfixMode GetHotfixMode() override { return mode; }
  // In reflection mode the Lua domain and the arguments are not used and one native name is
  // accepted. In the other mode the name is looked up among the module's classes and constructed
  // with args. A name that cannot be resolved throws in both and never yields a null value.
  plat::Value InstantiateFrameworkObject(std::string_view name, const plat::ArgList& args) override {
    // Counted before the name is checked, so a failed attempt counts as well.
    ++made;
    if (mode == Tavorine::HotfixMode::Reflect) {
      if (name != "T.NativeHello") throw plat::TypeLoadError("no native type " + std::string(name));
      return plat::Value(std::static_pointer_cast<plat::Object>(std::make_shared<NativeHello>()));
    }
    const Tavorine::LuaClass* c = domain->FindClass(name);
    if (!c) throw plat::TypeLoadError("the hot-fix module defines no class '" + std::string(name) + "'");
    // The Lua object is not returned as it is: FrameworkSide turns it into the value handed to
    // framework code.
    return domain->FrameworkSide(plat::Value(std::shared_ptr<plat::ScriptObject>(domain->New(*c, args))));
  }
  // Not owned. The fixture's domain has to outlive this host.
  Tavorine::LuaDomain* domain;
  Tavorine::HotfixMode mode;
  int made = 0;
};

// Hello has a constructor without parameters beside the one with two, so an object can be made
// empty and then filled by decode. The iterator in decode returns nothing on a negative tag, which
// ends the for loop. In show, own compares metatables to tell whether the message is an instance
// of the module's Hello.
constexpr std::string_view kDispatchModule = R"lua(
local Hello = class("T.Hello", "Sproto.SprotoTypeBase")
function Hello:ctor() end
function Hello:ctor(id, text) self.id, self.text = id, text end
function Hello:Tag() return 1 end
function Hello:encode(stream) return stream:Write(string.pack("<I2I2I2s4", 2, (self.id + 1) * 2, 0, self.text)) end
function Hello:decode()
  local r = self.deserialize
  for tag in function() local t = r:read_tag(); if t >= 0 then return t end end do
    if tag == 0 then self.id = r:read_integer() elseif tag == 1 then self.text = r:read_string() end
  end
end
local Plain = class("T.Plain")

local Proto = class("T.Proto", "Sproto.ProtocolBase")
function Proto:ctor() self.Protocol:SetRequest(1, "T.Hello"); self.Protocol:SetResponse(1, "T.Hello") end
local NativeProto = class("T.NativeProto", "Sproto.ProtocolBase")
function NativeProto:ctor() self.Protocol:SetRequest(1, "T.NativeHello") end
local PlainProto = class("T.PlainProto", "Sproto.ProtocolBase")
function PlainProto:ctor() self.Protocol:SetRequest(1, "T.Plain") end

local Rpc = hotfix.type("Sproto.SprotoRpc")
local RpcType = hotfix.type("Sproto.RpcType")
local function show(info)
  local m = info.requestObj or info.responseObj
  return string.format("%s tag=%s session=%s %s %s:%s own=%s answer=%s",
    info.type == RpcType.REQUEST and "REQUEST" or "RESPONSE", tostring(info.tag), tostring(info.session),
    tostring(m), tostring(m.id), tostring(m.text), tostring(getmetatable(m) == getmetatable(Hello.new(0, ""))),
    tostring(info.Response ~= nil))
end

local M = class("T.Dispatch")
-- The client asks with session 7; the server reads the request and answers through its
-- writer; the client reads the answer, typed by the table of its request.
function M.static.RoundTrip()
  local client, server = Rpc(Proto.new()), Rpc(Proto.new())
  local packed = client:Attach(Proto.new()):Invoke(Hello.new(42, "hi"), 7)
  local asked = server:Dispatch(packed)
  local answer = asked.Response(Hello.new(43, "back"))
  local got = client:Dispatch(answer)
  return show(asked) .. " | " .. show(got) .. " | again " .. tostring(client:Dispatch(answer).responseObj.id)
end
function M.static.Native()
  local packed = Rpc():Attach(Proto.new()):Invoke(Hello.new(5, "native"))
  local m = Rpc(NativeProto.new()):Dispatch(packed).requestObj
  return tostring(m) .. " " .. m.id .. ":" .. m.text
end
function M.static.Plain() return Rpc(PlainProto.new()):Dispatch(Rpc():Attach(Proto.new()):Invoke(Hello.new(1, ""))) end
function M.static.Outside() return Hello.new(1, "").deserialize end
function M.static.Unknown()
  local packed = Rpc():Attach(Proto.new()):Invoke(Hello.new(1, ""))
  local p = NativeProto.new()
  p.Protocol:SetRequest(1, "T.Missing")
  return Rpc(p):Dispatch(packed)
end
)lua";

class SprotoDispatch : public BindTest {
 protected:
  // Needs the domain that the fixture's SetUp provides, and replaces the host of an earlier call.
  void Use(Tavorine::HotfixMode mode) {
    hot = std::make_shared<TestHot>(domain.get(), mode);
    Tavorine::CoreUtils::hotService(hot);
  }
  void TearDown() override {
    // The host is unregistered and released before the base fixture winds down, because it holds a
    // raw pointer to the domain and would otherwise stay registered for the next test.
    Tavorine::CoreUtils::hotService(nullptr);
    hot.reset();
    BindTest::TearDown();
  }
  std::string ErrorOf(const char* fn) {
    try {
      Static("T.Dispatch", fn);
    } catch (const std::exception& e) {
      return e.what();
    }
    // A call that succeeds returns this text, so the search for the expected error fails with a
    // readable message.
    return "(no error)";
  }
  std::shared_ptr<TestHot> hot;
};

// The answer carries session 7 but no tag, so the client finds its type through the request it
// sent under that session. Dispatching the same answer again still gives 43, so the first read
// does not use that record up.
TEST_F(SprotoDispatch, ARequestAndItsAnswerArriveAsNewModuleObjectsDecodedByTheModule) {
  Load(kDispatchModule);
  Use(Tavorine::HotfixMode::Interpreter);
  const std::string got = Static("T.Dispatch", "RoundTrip").ToString();
  EXPECT_EQ(got,
            "REQUEST tag=1 session=nil T.Hello 42:hi own=true answer=true | "
            "RESPONSE tag=nil session=7 T.Hello 43:back own=true answer=false | again 43");
  // The server's read of the request is one and the client's two reads of the answer make three.
  // Messages that Lua builds with Hello.new do not pass through the host.
  EXPECT_EQ(hot->made, 3);  // one object per message read, none reused
}

// T.Hello packs the message and NativeProto maps the same tag to T.NativeHello, so the bytes of a
// Lua class are decoded by a C++ one.
TEST_F(SprotoDispatch, ANativeModulesMessageTypeIsMadeByTheHostToo) {
  Load(kDispatchModule);
  Use(Tavorine::HotfixMode::Reflect);
  EXPECT_EQ(Static("T.Dispatch", "Native").ToString(), "T.NativeHello 5:native");
}

TEST_F(SprotoDispatch, WhatCannotBeMadeOrReadIsAnErrorNamingIt) {
  Load(kDispatchModule);
  // Plain is a class the host can make, but it is refused for its base. Unknown points tag 1 at
  // T.Missing, so the error comes from the host. Outside reads deserialize on an object that is
  // not being decoded.
  struct Case {
    const char* fn;
    bool host;
    const char* error;
  } cases[] = {
      {"Native", false, "no hot-fix host makes the module message T.NativeHello"},
      {"Plain", true, "the module type T.Plain is no Sproto.SprotoTypeBase"},
      {"Unknown", true, "defines no class 'T.Missing'"},
      {"Outside", true, "Sproto.SprotoTypeBase.deserialize: read it inside decode() only"},
  };
  for (const Case& c : cases) {
    // Each row sets or clears the host itself, since the one from the row before would still be
    // registered.
    if (c.host) Use(Tavorine::HotfixMode::Interpreter);
    else Tavorine::CoreUtils::hotService(nullptr);
    EXPECT_NE(ErrorOf(c.fn).find(c.error), std::string::npos) << c.fn << ": " << ErrorOf(c.fn);
  }
}

}  // namespace
}  // namespace bind_test
