/*
 * Supplies the small class family that the reflection tests work on. A PLAT_ macro ties a class or
 * enum to its registered name, and Unit and Archer add a Reflect function that lists their members
 * on a TypeBuilder. Tests then reach those members by text through the descriptor. Default values
 * such as hp 10 feed expected results, so changing them breaks assertions.
 */
#pragma once
// Test types registered with the runtime.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/Runtime.h"

namespace rt_test {

// Elite has no initializer, so it takes 5 + 1 = 6, and Recruit is 0.
enum class Rank { Recruit, Veteran = 5, Elite };
PLAT_ENUM(Rank, "Game.Rank", Recruit, Veteran, Elite)

class IHealable {
  PLAT_INTERFACE(IHealable, "Game.IHealable")
 public:
  virtual ~IHealable() = default;
  virtual int Heal(int amount) = 0;
};

class Unit : public plat::Object, public IHealable {
  PLAT_TYPE(Unit, plat::Object, "Game.Unit")
 public:
  Unit() = default;
  explicit Unit(int hp_) : hp(hp_) {}
  Unit(std::string n, int hp_) : name(std::move(n)), hp(hp_) {}

  int id = 0;
  std::string name;
  int hp = 10;
  Rank rank = Rank::Recruit;
  std::vector<int> tags;
  std::string cache;  // not a record column

  // Returns the new total, so Heal(5) on a default unit gives 10 + 5 = 15.
  int Heal(int amount) override { return hp += amount; }
  virtual std::string Shout() const { return "unit"; }
  std::string Shout(const std::string& word) const { return name + ":" + word; }
  static int Twice(int x) { return 2 * x; }
  int Level() const { return level_; }
  void SetLevel(int l) { level_ = l; }

  // Registration order is the order in which members are listed later. The two Shout overloads
  // share a name, so a cast picks each one, and the lambda's qualified call skips dispatch to run
  // Unit's own body.
  static void Reflect(plat::TypeBuilder<Unit>& t) {
    t.Implements<IHealable>()
        .Field("id", &Unit::id, plat::MemberFlags::PrimaryKey)
        .Field("name", &Unit::name)
        .Field("hp", &Unit::hp)
        .Field("rank", &Unit::rank)
        .Field("tags", &Unit::tags)
        .Field("cache", &Unit::cache, plat::MemberFlags::Ignore)
        .Property("Level", &Unit::Level, &Unit::SetLevel)
        .Method("Heal", &Unit::Heal)
        .Method("Shout", static_cast<std::string (Unit::*)(const std::string&) const>(&Unit::Shout))
        .Virtual("Shout", static_cast<std::string (Unit::*)() const>(&Unit::Shout),
                 [](const Unit& u) { return u.Unit::Shout(); })
        .Static("Twice", &Unit::Twice)
        .Constructor<int>()
        .Constructor<std::string, int>();
  }

 private:
  int level_ = 1;
};

class Archer : public Unit {
  PLAT_TYPE(Archer, Unit, "Game.Army+Archer")
 public:
  int arrows = 3;
  // Hides the one-argument Shout from C++ lookup on Archer; it stays callable through Unit or the
  // descriptor.
  std::string Shout() const override { return "archer"; }
  virtual void Update() { ++updates; }
  int updates = 0;

  static void Reflect(plat::TypeBuilder<Archer>& t) {
    t.Field("arrows", &Archer::arrows);
    PLAT_METHOD(t, Update);
  }
};

class Abstract : public plat::Object {
  PLAT_TYPE(Abstract, plat::Object, "Game.Abstract")
 public:
  virtual void Run() = 0;
};

// Derived without registering: reports the nearest registered type.
class Unregistered : public Unit {};

}  // namespace rt_test
