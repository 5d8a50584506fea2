// A native game-rules module for the service's tests: an entry class that records what it
// receives, a module base class, a static.
#include <string>

#include "Tavorine/Hotfix/Native/NativeModuleAbi.h"

namespace service_test {

class Base : public plat::Object {
  TAV_NATIVE_TYPE(Base, plat::Object)

 public:
  virtual std::string Name() const { return "base"; }

  static void Reflect(plat::TypeBuilder<Base>& t) {
    // The qualified call skips virtual dispatch, so this entry gives "base" even for a Game. A
    // plain b.Name() would land in the override again.
    t.Virtual("Name", &Base::Name, [](const Base& b) { return b.Base::Name(); });
  }
};

class Game : public Base {
  TAV_NATIVE_TYPE(Game, Base)

 public:
  std::string trace;
  void Initialize(const plat::Value& manager, const std::string& name) {
    // Each record ends in a semicolon and is appended in call order, so one update between start
    // and end reads "Initialize(m,n);Update;Shut;" for a manager that prints as m and the name n.
    trace += "Initialize(" + manager.ToString() + "," + name + ");";
  }
  void Update() { trace += "Update;"; }
  void Shut() { trace += "Shut;"; }
  std::string Trace() const { return trace; }
  std::string Name() const override { return "game"; }
  static int Sum(int a, int b) { return a + b; }

  static void Reflect(plat::TypeBuilder<Game>& t) {
    t.Method("Initialize", &Game::Initialize)
        .Method("Update", &Game::Update)
        .Method("Shut", &Game::Shut)
        .Method("Trace", &Game::Trace)
        .Static("Sum", &Game::Sum);
    PLAT_METHOD(t, Name);
  }
};

}  // namespace service_test

TAV_HOTFIX_MODULE("HotfixServiceTest", r) {
  r.Class<service_test::Base>("HotfixServiceTest.Base");
  // The registered name is this string, not the C++ name service_test::Game.
  r.Class<service_test::Game>("Hotfix.Game");
}
