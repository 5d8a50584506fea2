// A module message and protocol class through the sproto RPC layer by name: the request writer
// packs the header and the message's own encode.
#include <gtest/gtest.h>

#include "BindFixture.h"
#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"

namespace bind_test {
namespace {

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
  const std::string packed = Static("T.Rpc", "Packed", {plat::Value("hello")}).ToString();
  const std::vector<std::uint8_t> body =
      Tavorine::Sproto::SprotoPack::Unpack(std::vector<std::uint8_t>(packed.begin(), packed.end()));
  // The header {type = 1}, then the module's struct {id = 42, text = "hi"}; unpacking may pad.
  const std::vector<std::uint8_t> want = {1, 0, 4, 0, 2, 0, 86, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'};
  ASSERT_GE(body.size(), want.size());
  EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + std::ptrdiff_t(want.size())), want);
  EXPECT_FALSE(Static("T.Rpc", "HasResponse").As<bool>());
  // A message of another type than the table names for its tag is refused, naming both.
  try {
    Static("T.Rpc", "Packed", {plat::Value("other")});
    FAIL() << "no error";
  } catch (const Tavorine::Sproto::SprotoError& e) {
    EXPECT_NE(std::string(e.what()).find("T.Other"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace bind_test
