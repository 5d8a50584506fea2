/*
 * Checks how a type's full name is split into parts, how base links and registry lookups agree,
 * and how an object reports its type and text form. Two empty classes supply the descriptors, with
 * Army registered under a name that differs from its C++ name.
 */
#include <gtest/gtest.h>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeRegistry.h"

using namespace plat;

namespace obj_test {

class Unit : public Object {
  PLAT_TYPE(Unit, Object, "Game.Units.Unit")
};

class Army : public Unit {
  PLAT_TYPE(Army, Unit, "Game.Units.Army+Squad")
};

}  // namespace obj_test

TEST(ObjectTest, NamesLookupsAndTextForm) {
  using obj_test::Army;
  using obj_test::Unit;
  const Type& t = Army::StaticType();
  EXPECT_EQ(t.FullName(), "Game.Units.Army+Squad");
  EXPECT_EQ(t.Name(), "Squad");
  // The namespace ends at the last dot, while Name is what follows the plus sign.
  EXPECT_EQ(t.Namespace(), "Game.Units");
  EXPECT_TRUE(t.IsNested());
  EXPECT_EQ(t.Base(), &Unit::StaticType());
  EXPECT_EQ(Unit::StaticType().Base(), &Object::StaticType());
  EXPECT_TRUE(t.IsSubclassOf(Object::StaticType()));
  // IsA runs one way: a base is not one of its derived types.
  EXPECT_FALSE(Unit::StaticType().IsA(t));

  // Registered at start-up, before anything asked for the descriptor by class.
  EXPECT_EQ(TypeRegistry::Get().Find("Game.Units.Unit"), &Unit::StaticType());
  EXPECT_EQ(TypeRegistry::Get().Find("Game.Units.Nope"), nullptr);
  // Find reports a miss as null, Require as an exception.
  EXPECT_THROW(TypeRegistry::Get().Require("Game.Units.Nope"), TypeLoadError);

  Army a;
  const Object& o = a;
  EXPECT_EQ(&o.GetType(), &t);
  EXPECT_EQ(o.ToString(), "Game.Units.Army+Squad");
  EXPECT_EQ(Object().ToString(), "System.Object");
}
