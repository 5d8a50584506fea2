#pragma once
// Record types of the data tests: host record classes, and a record type of a pretend
// game-rules module whose objects are script objects (no C++ type behind them).
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Runtime.h"

namespace plat {
// Readable test failures.
inline void PrintTo(const Value& v, std::ostream* os) { *os << KindName(v.Kind()) << " " << v.ToString(); }
}  // namespace plat

namespace datatest {

enum class Rarity { Common = 0, Rare = 1, Epic = 2 };
PLAT_ENUM(Rarity, "Tests.Rarity", Common, Rare, Epic)

class Pos : public plat::Object {
  PLAT_TYPE(Pos, plat::Object, "Tests.Pos")
 public:
  int x = -1;
  int y = -1;
  bool flag = true;
  int hidden = 0;  // a property-like member: never set from JSON
  static void Reflect(plat::TypeBuilder<Pos>& t) {
    t.Field("x", &Pos::x).Field("y", &Pos::y).Field("flag", &Pos::flag);
    t.Property("hidden", &Pos::Hidden, &Pos::SetHidden);
  }
  int Hidden() const { return hidden; }
  void SetHidden(int v) { hidden = v; }
};

// Every member kind of the cell conversions, one field each.
class KindsDefine : public plat::Object {
  PLAT_TYPE(KindsDefine, plat::Object, "Tests.KindsDefine")
 public:
  int id = 0;
  std::string text = "ctor";
  bool flag = false;
  double d = -1;
  float f = -1;
  plat::TimeSpan span;
  plat::DateTime date;
  Rarity rarity = Rarity::Epic;
  std::int64_t l = -1;
  std::uint32_t u = 7;
  std::uint8_t u8 = 7;
  std::uint16_t u16 = 7;
  std::int16_t i16 = 7;
  std::int8_t i8 = 7;
  plat::Bytes bytes;
  plat::Guid guid;
  std::vector<int> ints = {9};
  std::vector<std::string> words;
  std::shared_ptr<Pos> pos;
  std::map<std::string, int> dict;
  static void Reflect(plat::TypeBuilder<KindsDefine>& t) {
    t.Field("id", &KindsDefine::id, plat::MemberFlags::PrimaryKey)
        .Field("text", &KindsDefine::text)
        .Field("flag", &KindsDefine::flag)
        .Field("d", &KindsDefine::d)
        .Field("f", &KindsDefine::f)
        .Field("span", &KindsDefine::span)
        .Field("date", &KindsDefine::date)
        .Field("rarity", &KindsDefine::rarity)
        .Field("l", &KindsDefine::l)
        .Field("u", &KindsDefine::u)
        .Field("u8", &KindsDefine::u8)
        .Field("u16", &KindsDefine::u16)
        .Field("i16", &KindsDefine::i16)
        .Field("i8", &KindsDefine::i8)
        .Field("bytes", &KindsDefine::bytes)
        .Field("guid", &KindsDefine::guid)
        .Field("ints", &KindsDefine::ints)
        .Field("words", &KindsDefine::words)
        .Field("pos", &KindsDefine::pos)
        .Field("dict", &KindsDefine::dict);
  }
};

// The key is a property, so it comes first in the column order; the fields follow.
class ItemDefine : public plat::Object {
  PLAT_TYPE(ItemDefine, plat::Object, "Tests.ItemDefine")
 public:
  std::string name;
  int weight = 100;
  int secret = 42;
  int ID() const { return id_; }
  void SetID(int v) { id_ = v; }
  static void Reflect(plat::TypeBuilder<ItemDefine>& t) {
    t.Property("ID", &ItemDefine::ID, &ItemDefine::SetID, plat::MemberFlags::PrimaryKey)
        .Field("name", &ItemDefine::name)
        .Field("weight", &ItemDefine::weight)
        .Field("secret", &ItemDefine::secret, plat::MemberFlags::Ignore);
  }

 private:
  int id_ = 0;
};

// No member marked as the key.
class NoKeyDefine : public plat::Object {
  PLAT_TYPE(NoKeyDefine, plat::Object, "Tests.NoKeyDefine")
 public:
  int id = 0;
  std::string name;
  static void Reflect(plat::TypeBuilder<NoKeyDefine>& t) { t.Field("id", &NoKeyDefine::id).Field("name", &NoKeyDefine::name); }
};

class LanguageDefine : public plat::Object {
  PLAT_TYPE(LanguageDefine, plat::Object, "Tests.LanguageDefine")
 public:
  int id = 0;
  std::string cn, en;
  static void Reflect(plat::TypeBuilder<LanguageDefine>& t) {
    t.Field("id", &LanguageDefine::id, plat::MemberFlags::PrimaryKey)
        .Field("cn", &LanguageDefine::cn)
        .Field("en", &LanguageDefine::en);
  }
};

class Defin : public plat::Object {  // too short a name for a table
  PLAT_TYPE(Defin, plat::Object, "Tests.Defin")
};

// An object of the pretend game-rules module: its members live in a map.
class ModuleObject : public plat::ScriptObject {
 public:
  explicit ModuleObject(const plat::Type& t) : type_(t) {}
  const plat::Type& GetType() const override { return type_; }
  const void* Identity() const override { return this; }
  bool Pinned() const override { return true; }
  std::unordered_map<std::string, plat::Value> fields;

 private:
  const plat::Type& type_;
};

inline plat::Value ModuleField(const plat::Value& self, const std::string& name) {
  auto* o = static_cast<ModuleObject*>(self.Script().get());
  auto it = o->fields.find(name);
  return it == o->fields.end() ? plat::Value() : it->second;
}

// "Hotfix.HeroDefine" of the module: id (key), name, power (a module enum), tags (list of text).
inline const plat::Type& ModuleHeroType() {
  static const plat::Type& t = [] () -> const plat::Type& {
    auto& reg = plat::TypeRegistry::Get();
    plat::Type& power = reg.Register({"Hotfix.Power", "Hotfix", plat::TypeKind::Enum, plat::TypeOrigin::Module});
    power.AddEnumValue("Low", 0).AddEnumValue("High", 1);
    plat::Type& hero = reg.Register({"Hotfix.HeroDefine", "Hotfix", plat::TypeKind::Class, plat::TypeOrigin::Module});
    auto add = [&](const char* name, const plat::Type& type, plat::MemberFlags flags = plat::MemberFlags::None) {
      plat::Member m;
      m.name = name;
      m.type = &type;
      m.flags = flags;
      m.get = [n = std::string(name)](const plat::Value& self) { return ModuleField(self, n); };
      m.set = [n = std::string(name)](const plat::Value& self, const plat::Value& v) {
        static_cast<ModuleObject*>(self.Script().get())->fields[n] = v;
      };
      hero.AddMember(std::move(m));
    };
    add("id", plat::TypeOf<int>(), plat::MemberFlags::PrimaryKey);
    add("name", plat::TypeOf<std::string>());
    add("power", power);
    add("tags", plat::ListOf(plat::TypeOf<std::string>()));
    hero.SetCreator([&hero](std::span<const plat::Value>) {
      auto o = std::make_shared<ModuleObject>(hero);
      o->fields["name"] = plat::Value("unnamed");
      return plat::Value(std::shared_ptr<plat::ScriptObject>(o));
    });
    return hero;
  }();
  return t;
}

// Collects console lines of one type while alive, and keeps them off stderr.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(plat::LogType type) {
    plat::Console::SetEcho(false);
    id_ = plat::Console::AddHook([this, type](std::string_view m, std::string_view, plat::LogType t) {
      if (t == type) lines.emplace_back(m);
    });
  }
  ~ConsoleCapture() {
    plat::Console::RemoveHook(id_);
    plat::Console::SetEcho(true);
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

}  // namespace datatest
