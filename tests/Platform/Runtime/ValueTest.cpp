/*
 * Checks Value, which carries numbers, text, objects, scene handles, script objects and containers
 * in one type. Tests put C++ data in and read it back in two ways: As converts between kinds and
 * gives defaults for null, while Cast is strict about what is held. Numbers and small structs
 * compare by content, but objects, scripts and arrays by identity. The scene test resets the
 * shared player loop before and after its work.
 */
#include <gtest/gtest.h>

#include <map>

#include "Fixtures.h"
#include "Platform/Base/Lifetime.h"
#include "Platform/Scene/Engine.h"

using namespace plat;
using namespace rt_test;

namespace {

class Tower : public Behaviour {
  PLAT_COMPONENT(Tower, Behaviour, "Test.Tower")
};

// A script object as an interpreter host would hand it over.
struct FakeScript : ScriptObject {
  // Compared as an address: two FakeScript objects with the same id stand for one script object.
  const void* id;
  std::shared_ptr<Object> bridge;
  FakeScript(const void* i, std::shared_ptr<Object> b = nullptr) : id(i), bridge(std::move(b)) {}
  // Fixed to Unit whatever the bridge is, so the reported type and the bridge's real type can
  // differ.
  const Type& GetType() const override { return Unit::StaticType(); }
  const void* Identity() const override { return id; }
  bool Pinned() const override { return true; }
  std::shared_ptr<Object> FrameworkObject() const override { return bridge; }
};

}  // namespace

TEST(ValueTest, NullIsDistinctFromEveryValue) {
  Value null;
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.Kind(), ValueKind::Null);
  EXPECT_EQ(null.GetType(), nullptr);
  for (const Value& v : {Value(0), Value(false), Value(""), Value(0.0), Value::List(), Value(Vector3())}) {
    EXPECT_FALSE(v.IsNull()) << v.ToString();
    EXPECT_NE(v, null);
  }
  EXPECT_EQ(null, Value(nullptr));
  EXPECT_EQ(Value(std::shared_ptr<Unit>()), null);
  // Reads of null: defaults under As, null stays null for handles, an error for a strict value read.
  EXPECT_EQ(null.As<int>(), 0);
  EXPECT_EQ(null.As<std::string>(), "");
  EXPECT_EQ(null.Cast<std::shared_ptr<Unit>>(), nullptr);
  EXPECT_THROW(null.Cast<int>(), InvalidCastError);
}

TEST(ValueTest, ConvertingReads) {
  EXPECT_EQ(Value(3).As<double>(), 3.0);
  EXPECT_EQ(Value(2.0f).As<std::int64_t>(), 2);
  EXPECT_EQ(Value(std::int64_t(200)).As<std::uint8_t>(), 200);
  EXPECT_EQ(Value(" -17 ").As<int>(), -17);
  EXPECT_EQ(Value("1,234.5").As<double>(), 1234.5);
  EXPECT_EQ(Value("TRUE").As<bool>(), true);
  EXPECT_EQ(Value(2).As<bool>(), true);
  EXPECT_EQ(Value(true).As<int>(), 1);
  EXPECT_EQ(Value(Rank::Veteran).As<int>(), 5);
  EXPECT_EQ(Value(1.5).As<std::string>(), "1.5");
  EXPECT_EQ(Value(false).As<std::string>(), "False");
  EXPECT_EQ(Value("2024-05-06 07:08:09").As<DateTime>(), DateTime(2024, 5, 6, 7, 8, 9));
  // 4,000,000,000 is above the int maximum of 2,147,483,647, so this unsigned input is held as
  // Int64.
  EXPECT_EQ(Value(std::uint32_t(4'000'000'000u)).Kind(), ValueKind::Int64);

  EXPECT_THROW(Value(300).As<std::uint8_t>(), OverflowError);
  EXPECT_THROW(Value(-1).As<std::uint64_t>(), OverflowError);
  EXPECT_THROW(Value(1e20).As<std::int64_t>(), OverflowError);
  // A fraction is not dropped: 1.5 is refused, while 2.0f above reads as 2.
  EXPECT_THROW(Value(1.5).As<int>(), InvalidCastError);
  EXPECT_THROW(Value("x1").As<int>(), FormatError);
  EXPECT_THROW(Value("99999999999").As<int>(), OverflowError);
  EXPECT_THROW(Value("yes").As<bool>(), FormatError);
  EXPECT_THROW(Value(Vector2(1, 2)).As<int>(), InvalidCastError);
  // The largest uint64 does not fit a signed 64-bit integer, and it is refused on construction,
  // before a read is tried.
  EXPECT_THROW((void)Value(std::numeric_limits<std::uint64_t>::max()), OverflowError);
}

TEST(ValueTest, StrictCastsFailWithAClearError) {
  try {
    Value(7).Cast<std::int64_t>();
    FAIL();
  } catch (const InvalidCastError& e) {
    EXPECT_STREQ(e.what(), "Unable to cast object of type 'System.Int32' to type 'System.Int64'.");
  }
  EXPECT_EQ(Value(7).Cast<int>(), 7);
  // An int may be cast to a narrower integer with a range check: 7 fits, but 70000 exceeds the
  // int16 maximum of 32,767. The wider int64 is refused above, since the value is held as an
  // Int32.
  EXPECT_EQ(Value(7).Cast<std::int16_t>(), 7);
  EXPECT_THROW(Value(70000).Cast<std::int16_t>(), OverflowError);
  EXPECT_THROW(Value(1.0f).Cast<double>(), InvalidCastError);
  EXPECT_THROW(Value("1").Cast<int>(), InvalidCastError);
  EXPECT_THROW(Value(1).Cast<std::string>(), InvalidCastError);
  EXPECT_THROW(Value(Vector3(1, 2, 3)).Cast<Vector2>(), InvalidCastError);
  EXPECT_EQ(Value(Vector3(1, 2, 3)).Cast<Vector3>().z, 3.0f);
  EXPECT_THROW(Value(std::make_shared<Unit>()).Cast<std::shared_ptr<Archer>>(), InvalidCastError);
  try {
    Value(std::make_shared<Unit>()).Cast<std::shared_ptr<Archer>>();
  } catch (const InvalidCastError& e) {
    EXPECT_STREQ(e.what(), "Unable to cast object of type 'Game.Unit' to type 'Game.Army+Archer'.");
  }
}

TEST(ValueTest, ObjectsAreSharedAndCompareByIdentity) {
  auto archer = std::make_shared<Archer>();
  // The weak pointer shows when the last owner lets go, without being an owner itself.
  std::weak_ptr<Archer> watch = archer;
  Value v = archer;
  archer.reset();
  EXPECT_FALSE(watch.expired());  // the value owns it too
  EXPECT_EQ(v.Kind(), ValueKind::Object);
  EXPECT_EQ(v.GetType(), &Archer::StaticType());
  EXPECT_EQ(v.ToString(), "Game.Army+Archer");
  EXPECT_NE(v.Cast<std::shared_ptr<Unit>>(), nullptr);
  // Heal(1) takes hp from 10 to 11 on the shared object itself, not on a copy.
  EXPECT_EQ(v.Cast<std::shared_ptr<IHealable>>()->Heal(1), 11);  // an interface it implements
  EXPECT_EQ(v.As<std::shared_ptr<Abstract>>(), nullptr);          // As: null on mismatch
  Value same = v;
  EXPECT_EQ(same, v);
  EXPECT_NE(Value(std::make_shared<Archer>()), v);
  // An interface pointer goes in as its object.
  std::shared_ptr<IHealable> h = v.Cast<std::shared_ptr<IHealable>>();
  // A Value made from the IHealable pointer equals v, so identity rests on the whole object, not
  // on where the interface part sits within it.
  EXPECT_EQ(Value(h), v);
  // v, same and h each own the archer, so the three must be cleared before the weak pointer
  // expires.
  v = Value();
  same = Value();
  h.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(ValueTest, SceneHandlesTestNullOnceDestroyed) {
  PlayerLoop::Reset();
  Tower* tower = GameObject::Create("tower")->AddComponent<Tower>();
  Value v = tower->Handle<Tower>();
  EXPECT_EQ(v.Kind(), ValueKind::SceneObject);
  EXPECT_FALSE(v.IsNull());
  EXPECT_EQ(v.GetType(), &Tower::StaticType());
  EXPECT_EQ(v.As<Weak<Tower>>().get(), tower);
  EXPECT_EQ(v.Cast<Weak<EngineObject>>().get(), tower);
  // A live handle of the wrong type throws; the casts after Destroy give an empty handle instead,
  // because a dead one reads as null.
  EXPECT_THROW(v.Cast<Weak<Unit>>(), InvalidCastError);
  EXPECT_EQ(v, Value(tower->Handle<Tower>()));

  EngineObject::Destroy(tower);
  // Nothing wrote to v. It holds a weak handle, so destroying the tower is enough to make it
  // compare, print and report its type as null.
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v, Value());
  EXPECT_FALSE(v.As<Weak<Tower>>());
  EXPECT_FALSE(v.Cast<Weak<Tower>>());
  EXPECT_EQ(v.GetType(), nullptr);
  EXPECT_EQ(v.ToString(), "null");
  PlayerLoop::Reset();
}

TEST(ValueTest, ScriptObjectsByIdentityAndTheirBridge) {
  // Only the address of this variable matters, as an identity; its content is not read.
  int table = 0;
  auto bridge = std::make_shared<Archer>();
  Value a = std::shared_ptr<ScriptObject>(std::make_shared<FakeScript>(&table, bridge));
  Value b = std::shared_ptr<ScriptObject>(std::make_shared<FakeScript>(&table));
  Value c = std::shared_ptr<ScriptObject>(std::make_shared<FakeScript>(&bridge));
  EXPECT_EQ(a.Kind(), ValueKind::Script);
  // a has a bridge and b has none, but the shared id is enough to make them equal.
  EXPECT_EQ(a, b);  // two handles of one script object
  EXPECT_NE(a, c);
  EXPECT_EQ(a.GetType(), &Unit::StaticType());
  // The cast hands out the bridge itself, and reaches Archer although the script object reports
  // Unit.
  EXPECT_EQ(a.Cast<std::shared_ptr<Archer>>(), bridge);
  EXPECT_EQ(b.As<std::shared_ptr<Unit>>(), nullptr);  // no framework base
  EXPECT_THROW(b.Cast<std::shared_ptr<Unit>>(), InvalidCastError);
  // A method of the framework base runs on the bridge.
  EXPECT_EQ(Unit::StaticType().Call(a, "Shout", {}).Cast<std::string>(), "archer");
}

TEST(ValueTest, ContainersShareTheirItems) {
  Value list = std::vector<int>{1, 2, 3};
  EXPECT_EQ(list.Kind(), ValueKind::List);
  EXPECT_EQ(list.GetType()->FullName(), "System.Collections.Generic.List<System.Int32>");
  // Copying a list Value shares its items, so the 4 pushed through alias also appears in list.
  Value alias = list;
  alias.Items()->items.push_back(4);
  EXPECT_EQ(list.As<std::vector<int>>(), (std::vector<int>{1, 2, 3, 4}));
  // Items are converted one by one on the way out, so the int 4 reads as "4".
  EXPECT_EQ(list.As<std::vector<std::string>>()[3], "4");
  EXPECT_THROW(Value::List({"a"}).As<std::vector<int>>(), FormatError);

  // The null at index 0 stays null in storage even though the element type is int; it is not
  // turned into 0.
  Value arr = Value::Array({Value(), Value(1)}, &TypeOf<int>());  // arrays keep null entries
  EXPECT_EQ(arr.Kind(), ValueKind::Array);
  EXPECT_EQ(arr.GetType()->FullName(), "System.Int32[]");
  EXPECT_TRUE(arr.Items()->items[0].IsNull());

  Value map = std::map<std::string, int>{{"a", 1}, {"b", 2}};
  EXPECT_EQ(map.Kind(), ValueKind::Map);
  EXPECT_EQ(*map.Entries()->Find("b"), Value(2));
  // Setting an existing key replaces its value: "a" goes from 1 to 5 with no second entry.
  map.Entries()->Set("a", 5);
  EXPECT_EQ((map.As<std::map<std::string, int>>()), (std::map<std::string, int>{{"a", 5}, {"b", 2}}));

  Value bytes = Bytes{1, 2, 255};
  EXPECT_EQ(bytes.Kind(), ValueKind::Bytes);
  EXPECT_EQ(bytes.GetType()->FullName(), "System.Byte[]");
  EXPECT_EQ(bytes.Cast<Bytes>(), (Bytes{1, 2, 255}));
  EXPECT_NE(bytes, Value(Bytes{1, 2, 255}));  // arrays compare by identity
}

TEST(ValueTest, ValueTypesAndDescriptors) {
  Matrix4x4 m = Matrix4x4::Translate(Vector3(1, 2, 3));
  EXPECT_EQ(Value(m).Cast<Matrix4x4>(), m);
  EXPECT_EQ(Value(Color32(1, 2, 3, 4)).GetType()->FullName(), "plat.Color32");
  EXPECT_EQ(Value(Vector3(1, 2, 3)).ToString(), "(1.00, 2.00, 3.00)");
  EXPECT_EQ(Value(Vector3(1, 2, 3)), Value(Vector3(1, 2, 3)));
  EXPECT_NE(Value(Vector3(1, 2, 3)), Value(Vector3(1, 2, 3.5f)));
  Guid g = Guid::NewGuid();
  EXPECT_EQ(Value(g.ToString()).As<Guid>(), g);

  // The Value holds the descriptor itself, not a Unit, so its text is the described type's name.
  Value t = Value::OfType(Unit::StaticType());
  EXPECT_EQ(t.Kind(), ValueKind::Type);
  EXPECT_EQ(t.Cast<const Type*>(), &Unit::StaticType());
  EXPECT_EQ(t.ToString(), "Game.Unit");
  // A Value that is not a type gives null under As and an error under Cast.
  EXPECT_EQ(Value(3).As<const Type*>(), nullptr);
  EXPECT_THROW(Value(3).Cast<const Type*>(), InvalidCastError);
}

TEST(ValueTest, ArgumentListsTellAbsentFromEmpty) {
  // absent and empty both have size 0, so a callee that must tell "no list given" from "a list
  // with no items" has to ask Absent, not size.
  ArgList absent;
  ArgList empty = ArgList::Empty();
  ArgList two{1, "x"};
  EXPECT_TRUE(absent.Absent());
  EXPECT_FALSE(empty.Absent());
  EXPECT_EQ(absent.size(), 0u);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(two.size(), 2u);
  EXPECT_EQ(Unit::StaticType().Call(Value(), "Twice", ArgList{4}).Cast<int>(), 8);
  ArgList built;
  // Adding an item turns an absent list into a present one.
  built.push_back(1);
  EXPECT_FALSE(built.Absent());
}
