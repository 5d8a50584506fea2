// Every callback the host takes by name fits a delegate shape or convertor the interpreter set-up
// registers: a module that ran the set-up can hand a Lua function to each of them. Every client
// library is linked, so a callback added to any of them without its shape fails here.
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Client/World/MapData.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Hotfix/Bind/HotfixBind.h"
#include "Tavorine/Hotfix/Lua/LuaBindings.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"

namespace contract {
namespace {

TEST(CallbackShapes, EveryCallbackTheHostTakesByNameFitsARegisteredShape) {
  plat::MainThread::Bind();
  auto domain = Tavorine::LuaDomain::Create("Shapes");
  HotfixBind::HotfixBind::Init(domain.get());
  std::set<std::string> seen, unfit;
  auto check = [&](const plat::Type& t, const std::string& member, const std::type_info* sig) {
    if (!sig) return;
    const std::string where = t.FullName() + "." + member;
    seen.insert(where);
    try {
      domain->Bindings().Admit(*sig);
    } catch (const std::exception&) {
      unfit.insert(where + ": " + Tavorine::SignatureText(*sig));
    }
  };
  for (const plat::Type* t : plat::TypeRegistry::Get().All()) {
    for (const plat::Method& m : t->Methods())
      for (const plat::Parameter& p : m.params) check(*t, m.name, p.callback);
    for (const plat::Constructor& c : t->Constructors())
      for (const plat::Parameter& p : c.params) check(*t, ".ctor", p.callback);
    for (const plat::Member& m : t->Members()) check(*t, m.name, m.callback);
  }
  // The walk sees the callbacks (of the window manager, the world map's helpers, the input module).
  EXPECT_THAT(seen, ::testing::IsSupersetOf({"Client.ClientUtils.UIAddEffect", "Client.ClientUtils.PreLoadRes",
                                             "Tavorine.IInputManager.AddTouchEvent"}));
  std::string list;
  for (const std::string& u : unfit) list += "\n  " + u;
  EXPECT_TRUE(unfit.empty()) << "callbacks without a registered shape:" << list;
}

// A row whose type a client library defines is registered at its place when the library is
// linked: the world map's province name after the module-message row, before the track entry.
TEST(CallbackShapes, ClientLibraryRowsAreRegisteredAtTheirPlace) {
  plat::MainThread::Bind();
  auto domain = Tavorine::LuaDomain::Create("Shapes");
  HotfixBind::HotfixBind::Init(domain.get());
  const auto& log = domain->Bindings().Entries();
  auto at = [&](std::string_view name, std::size_t from = 0) {
    for (std::size_t i = from; i < log.size(); ++i)
      if (log[i].name == name) return i;
    return log.size();
  };
  const std::size_t later = at("64-bit integer, 64-bit integer");  // step 4's first row
  const std::size_t province = at("ProvinceName");
  ASSERT_LT(province, log.size());
  EXPECT_LT(at("module message", later), province);
  EXPECT_EQ(log[province + 1].name, "skeletal-animation track entry");
  EXPECT_TRUE(domain->Bindings().HasShape(typeid(void(std::shared_ptr<Client::ProvinceName>))));
}

}  // namespace
}  // namespace contract
