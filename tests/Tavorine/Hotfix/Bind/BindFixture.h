#pragma once
// A Lua domain with a module's source run in it, the interpreter set-up done, and a fresh scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Base/MainThread.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Tavorine/Hotfix/Bind/HotfixBind.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"

namespace bind_test {

class BindTest : public ::testing::Test {
 public:
  void SetUp() override {
    plat::PlayerLoop::Reset();
    plat::MainThread::Bind();
  }
  void TearDown() override {
    domain.reset();
    plat::PlayerLoop::Reset();
  }
  // Runs `source` in a new domain; `setUp`: after HotfixBind.Init.
  void Load(std::string_view source, bool setUp = true) {
    domain = Tavorine::LuaDomain::Create("BindTest");
    if (setUp) HotfixBind::HotfixBind::Init(domain.get());
    domain->Run({reinterpret_cast<const std::uint8_t*>(source.data()), source.size()}, "Module.lua");
  }
  std::shared_ptr<Tavorine::LuaObject> New(std::string_view cls) {
    const Tavorine::LuaClass* c = domain->FindClass(cls);
    if (!c) throw std::runtime_error("no class " + std::string(cls));
    return domain->New(*c, {});
  }
  // The framework side of a new object of `cls`, seen as T.
  template <class T>
  std::shared_ptr<T> Bridge(std::string_view cls) {
    auto o = New(cls);
    auto b = std::dynamic_pointer_cast<T>(o->FrameworkObject());
    if (!b) throw std::runtime_error("no bridge of the expected kind for " + std::string(cls));
    return b;
  }
  plat::Value Static(std::string_view cls, std::string_view method, std::vector<plat::Value> args = {}) {
    plat::Value r;
    const Tavorine::LuaClass* c = domain->FindClass(cls);
    if (!c || !domain->Call(*c, nullptr, method, args, r)) throw std::runtime_error("no static " + std::string(method));
    return r;
  }
  std::string Log() { return Static("T.Log", "Text").ToString(); }
  void ClearLog() { Static("T.Log", "Clear"); }

  std::shared_ptr<Tavorine::LuaDomain> domain;
};

// What every module of these tests starts with: a log the module's methods write to.
inline constexpr std::string_view kLogClass = R"lua(
local Log = class("T.Log")
local lines = {}
function Log.static.Note(s) lines[#lines + 1] = s end
function Log.static.Text() return table.concat(lines, ";") end
function Log.static.Clear() lines = {} end
note = Log.Note
)lua";

}  // namespace bind_test
