// A native module for the reflection host's tests: inheritance, overloads, a non-public method,
// statics, fields and a throwing method.
#include <stdexcept>
#include <string>

#include "Tavorine/Hotfix/Native/NativeModuleAbi.h"

namespace hotfix_test {

class Unit : public plat::Object {
  TAV_NATIVE_TYPE(Unit, plat::Object)

 public:
  Unit() = default;
  // The name keeps its default, so Unit(3) is "nobody" with 3 hp.
  explicit Unit(int h) : hp(h) {}
  Unit(std::string n, int h) : name(std::move(n)), hp(h) {}

  std::string name = "nobody";
  int hp = 10;
  std::string trace;

  virtual std::string Describe() const { return "unit"; }
  // With the default name, Describe("tired") gives "tired nobody".
  std::string Describe(const std::string& how) const { return how + " " + name; }
  // There is no lower bound: Hit(15) on the default 10 leaves -5.
  void Hit(int damage) { hp -= damage; }
  static int Twice(int x) { return 2 * x; }
  static void Fail() { throw std::out_of_range("the module's own error"); }

  static void Reflect(plat::TypeBuilder<Unit>& t) {
    // Describe is overloaded, so each cast picks the one signature its entry stands for; the bare
    // member address would be ambiguous. The lambda's qualified call gives "unit" even when the
    // object is an Archer. Secret is registered as private, and its address can be taken here
    // because Reflect is a member.
    t.Field("name", &Unit::name)
        .Field("hp", &Unit::hp)
        .Field("trace", &Unit::trace)
        .Virtual("Describe", static_cast<std::string (Unit::*)() const>(&Unit::Describe),
                 [](const Unit& u) { return u.Unit::Describe(); })
        .Method("Describe", static_cast<std::string (Unit::*)(const std::string&) const>(&Unit::Describe))
        .Method("Hit", &Unit::Hit)
        .Method("Secret", &Unit::Secret, plat::Visibility::Private)
        .Static("Twice", &Unit::Twice)
        .Static("Fail", &Unit::Fail)
        .Constructor<int>()
        .Constructor<std::string, int>();
  }

 private:
  std::string Secret() const { return "secret of " + name; }
};

class Archer : public Unit {
  TAV_NATIVE_TYPE(Archer, Unit)

 public:
  std::string Describe() const override { return "archer"; }
  static void Reflect(plat::TypeBuilder<Archer>& t) { PLAT_METHOD(t, Describe); }
};

// The entry contract: records what it receives.
class Game : public plat::Object {
  TAV_NATIVE_TYPE(Game, plat::Object)

 public:
  std::string trace;
  void Initialize(const plat::Value& manager, const std::string& name) {
    // Only Update adds a semicolon in this class, so a run with one update reads
    // "Initialize(m,n)Update;Shut". Expectations on the trace must match that exactly.
    trace += "Initialize(" + manager.ToString() + "," + name + ")";
  }
  void Update() { trace += "Update;"; }
  void Shut() { trace += "Shut"; }

  static void Reflect(plat::TypeBuilder<Game>& t) {
    t.Field("trace", &Game::trace)
        .Method("Initialize", &Game::Initialize)
        .Method("Update", &Game::Update)
        .Method("Shut", &Game::Shut);
  }
};

}  // namespace hotfix_test

TAV_HOTFIX_MODULE("HotfixTest", r) {
  r.Class<hotfix_test::Unit>("HotfixTest.Unit");
  // The plus sign is part of the registered name only; in C++ Archer is not nested in another
  // class.
  r.Class<hotfix_test::Archer>("HotfixTest.Army+Archer");
  r.Class<hotfix_test::Game>("Hotfix.Game");
}
