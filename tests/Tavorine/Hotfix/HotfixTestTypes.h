#pragma once
// Framework-side classes the hot-fix tests hand to module code.
#include <memory>
#include <string>

#include "Platform/Runtime/Runtime.h"
#include "Platform/Scene/EngineObject.h"

namespace hotfix_test {

enum class Mood { Calm, Angry = 4 };
PLAT_ENUM(Mood, "HotfixTest.Mood", Calm, Angry)

class Counter : public plat::Object {
  PLAT_TYPE(Counter, plat::Object, "HotfixTest.Counter")

 public:
  int count = 0;
  int Add(int n) { return count += n; }
  void Throw() { throw plat::InvalidOperationError("the counter refused"); }
  // Calls back into whatever function it is given.
  plat::Value Run(const plat::Value& fn) { return fn.CallbackCore()->DynamicInvoke({}); }
  // Returns Object: a Reflect cannot name its own class in a signature yet (registration recurses).
  static std::shared_ptr<plat::Object> Make(int start) {
    auto c = std::make_shared<Counter>();
    c->count = start;
    return c;
  }

  static void Reflect(plat::TypeBuilder<Counter>& t) {
    t.Field("count", &Counter::count)
        .Method("Add", &Counter::Add)
        .Method("Throw", &Counter::Throw)
        .Method("Run", &Counter::Run)
        .Static("Make", &Counter::Make);
  }
};

// A framework class module classes may derive from, and the bridge that stands for them.
class View : public plat::Object {
  PLAT_TYPE(View, plat::Object, "HotfixTest.View")

 public:
  virtual std::string Title() const { return "view"; }
};

class ViewBridge : public View {
  PLAT_TYPE(ViewBridge, View, "HotfixTest.ViewBridge")

 public:
  std::string Title() const override { return "bridge"; }
};

class StandInPluginManager : public plat::Object {
  PLAT_TYPE(StandInPluginManager, plat::Object, "HotfixTest.StandInPluginManager")
};

class NoDefault : public plat::Object {
  PLAT_TYPE(NoDefault, plat::Object, "HotfixTest.NoDefault")

 public:
  explicit NoDefault(int) {}
};

class Probe : public plat::EngineObject {
  PLAT_TYPE(Probe, plat::EngineObject, "HotfixTest.Probe")

 public:
  Probe() : EngineObject("probe") {}
  int hits = 0;
  static void Reflect(plat::TypeBuilder<Probe>& t) { t.Field("hits", &Probe::hits); }
};

}  // namespace hotfix_test
