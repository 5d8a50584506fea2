/*
 * Drives the type registry, the reflection descriptors and the class factory through the types in
 * Fixtures.h. A test typically gets a descriptor by class or name, finds a member or method on it,
 * then reads, writes or calls through a Value that holds the object. The registry is one shared
 * instance, so the module test unloads the assembly it registers and leaves later tests the same
 * lookups.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"

using namespace plat;
using namespace rt_test;

namespace {
Value Obj(std::shared_ptr<Object> o) { return Value(std::move(o)); }
}  // namespace

TEST(RegistryTest, LookupsByNameAndFromObjects) {
  auto& reg = TypeRegistry::Get();
  EXPECT_EQ(reg.Find("Game.Unit"), &Unit::StaticType());
  EXPECT_EQ(reg.Find("Game.Army+Archer"), &Archer::StaticType());
  EXPECT_EQ(reg.Find("System.Int32"), &TypeOf<int>());
  EXPECT_EQ(reg.Find("Game.Rank"), &TypeOf<Rank>());
  EXPECT_EQ(reg.FindNative(typeid(Archer)), &Archer::StaticType());

  const Type& a = Archer::StaticType();
  EXPECT_EQ(a.Name(), "Archer");
  EXPECT_EQ(a.Namespace(), "Game");
  EXPECT_EQ(a.Base(), &Unit::StaticType());
  EXPECT_TRUE(a.IsA(IHealable::StaticType()));  // through the base's interfaces
  EXPECT_TRUE(IHealable::StaticType().IsInterface());
  EXPECT_FALSE(a.IsModule());

  Archer archer;
  Unregistered plain;
  const Object& o1 = archer;
  const Object& o2 = plain;
  EXPECT_EQ(&o1.GetType(), &a);
  // Unregistered inherits Unit's type report, so a derived class without its own macro shows up as
  // Game.Unit.
  EXPECT_EQ(&o2.GetType(), &Unit::StaticType());
  EXPECT_EQ(o1.ToString(), "Game.Army+Archer");
  EXPECT_EQ(Obj(std::make_shared<Archer>()).GetType(), &a);
}

TEST(RegistryTest, ModuleTypesLiveBesideFrameworkTypes) {
  auto& reg = TypeRegistry::Get();
  // Same full name as a framework type, in a module assembly.
  Type& mod = reg.Register({"Game.Unit", "Hotfix", TypeKind::Class, TypeOrigin::Module, &Object::StaticType()});
  Type& own = reg.Register({"Hotfix.Game", "Hotfix", TypeKind::Class, TypeOrigin::Module, &Object::StaticType()});
  EXPECT_EQ(reg.Find("Game.Unit"), &Unit::StaticType());  // framework first
  // Naming the assembly is what reaches the module type behind the framework one.
  EXPECT_EQ(reg.Find("Hotfix", "Game.Unit"), &mod);
  EXPECT_EQ(reg.Find("Hotfix.Game"), &own);
  EXPECT_TRUE(mod.IsModule());
  EXPECT_EQ(reg.TypesOf("Hotfix"), (std::vector<const Type*>{&mod, &own}));
  // A full name is unique within its assembly; the second Game.Unit was accepted above because its
  // twin lives in another one.
  EXPECT_THROW(reg.Register({"Hotfix.Game", "Hotfix", TypeKind::Class, TypeOrigin::Module}), DuplicateKeyError);

  reg.UnloadAssembly("Hotfix");
  EXPECT_EQ(reg.Find("Hotfix.Game"), nullptr);
  EXPECT_EQ(reg.Find("Game.Unit"), &Unit::StaticType());
  EXPECT_EQ(own.FullName(), "Hotfix.Game");  // descriptors outlive the unload
  reg.UnloadAssembly("Tavorine");            // framework types are never unloaded
  EXPECT_EQ(reg.Find("Game.Unit"), &Unit::StaticType());
}

TEST(RegistryTest, Enums) {
  const Type& t = TypeOf<Rank>();
  EXPECT_TRUE(t.IsEnum());
  ASSERT_EQ(t.EnumValues().size(), 3u);
  EXPECT_EQ(t.EnumValues()[1].name, "Veteran");
  EXPECT_EQ(t.EnumValues()[1].value, 5);
  EXPECT_EQ(t.FindEnum("Elite")->value, 6);
  Value v = Rank::Veteran;
  EXPECT_EQ(v.ToString(), "Veteran");
  EXPECT_EQ(Value("Elite").As<Rank>(), Rank::Elite);
  // Text may hold the number instead of the name, with spaces around it.
  EXPECT_EQ(Value(" 5 ").As<Rank>(), Rank::Veteran);
  EXPECT_EQ(Value(6).As<Rank>(), Rank::Elite);
  EXPECT_THROW(Value("General").As<Rank>(), FormatError);
  // As converts a number to the enum, but Cast is strict and refuses an int where an enum is asked
  // for.
  EXPECT_THROW(Value(5).Cast<Rank>(), InvalidCastError);
  // Creating an enum through its descriptor gives the zero value, here Recruit.
  EXPECT_EQ(t.Create().As<Rank>(), Rank::Recruit);
}

TEST(ReflectionTest, FieldsInDeclarationOrderWithAttributes) {
  std::vector<std::string> names;
  // AllMembers lists the base first, so Unit's seven entries, including the ignored cache and the
  // Level property, come before Archer's arrows.
  for (const Member* m : Archer::StaticType().AllMembers()) names.push_back(m->name);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "name", "hp", "rank", "tags", "cache", "Level", "arrows"}));

  const Type& t = Unit::StaticType();
  const Member* id = t.FindMember("id");
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->Is(MemberFlags::PrimaryKey));
  EXPECT_TRUE(t.FindMember("cache")->Is(MemberFlags::Ignore));
  EXPECT_EQ(id->type, &TypeOf<int>());
  EXPECT_EQ(t.FindMember("tags")->type->FullName(), "System.Collections.Generic.List<System.Int32>");
  EXPECT_TRUE(t.FindMember("Level")->isProperty);
}

TEST(ReflectionTest, FieldSetAndReadThroughDescriptor) {
  // What the data service does: a default instance, then each column by text or number.
  std::shared_ptr<Object> rec = ClassFactory::Create("", "Game.Army+Archer");
  Value self = rec;
  const Type& t = rec->GetType();
  t.FindMember("id")->Set(self, "42");
  t.FindMember("name")->Set(self, "Robin");
  // A double is accepted for an int field when it has no fraction: 7.0 becomes 7, while 2.5 is
  // refused below.
  t.FindMember("hp")->Set(self, 7.0);
  t.FindMember("rank")->Set(self, "Elite");
  // List items are converted one by one to the field's int: 1, "2" and 3.0 give {1, 2, 3}.
  t.FindMember("tags")->Set(self, Value::List({1, "2", 3.0}));
  // Level is a property, so this write goes through SetLevel to the private level_.
  t.FindMember("Level")->Set(self, 9);
  t.FindMember("arrows")->Set(self, std::int64_t(12));

  auto& a = static_cast<Archer&>(*rec);
  EXPECT_EQ(a.id, 42);
  EXPECT_EQ(a.name, "Robin");
  EXPECT_EQ(a.hp, 7);
  EXPECT_EQ(a.rank, Rank::Elite);
  EXPECT_EQ(a.tags, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.Level(), 9);
  EXPECT_EQ(a.arrows, 12);
  EXPECT_EQ(t.FindMember("name")->Get(self).Cast<std::string>(), "Robin");
  EXPECT_EQ(t.FindMember("Level")->Get(self), Value(9));

  EXPECT_THROW(t.FindMember("hp")->Set(self, "lots"), FormatError);
  // 1 << 40 is 1,099,511,627,776, beyond the 2,147,483,647 an int can hold. It is rejected rather
  // than cut to its low 32 bits, which would silently store 0.
  EXPECT_THROW(t.FindMember("hp")->Set(self, std::int64_t(1) << 40), OverflowError);
  EXPECT_THROW(t.FindMember("hp")->Set(self, 2.5), InvalidCastError);
  // A receiver of another type, and none.
  EXPECT_THROW(t.FindMember("arrows")->Get(Value(std::make_shared<Unit>())), InvalidCastError);
  EXPECT_THROW(t.FindMember("hp")->Get(Value()), ArgumentNullError);
}

TEST(ReflectionTest, MethodsByNameAndParameterCount) {
  auto archer = std::make_shared<Archer>();
  archer->name = "Robin";
  Value self = archer;
  const Type& t = Archer::StaticType();

  // Found on the base, dispatched on the dynamic type.
  EXPECT_EQ(t.Call(self, "Shout", {}).Cast<std::string>(), "archer");
  // Same name, one argument: the count selects the other overload, which joins name and word.
  EXPECT_EQ(t.Call(self, "Shout", std::vector<Value>{"hi"}).Cast<std::string>(), "Robin:hi");
  EXPECT_EQ(t.Call(self, "Heal", std::vector<Value>{5}).Cast<int>(), 15);
  // A static needs no receiver, so a null Value is passed.
  EXPECT_EQ(t.Call(Value(), "Twice", std::vector<Value>{21}).Cast<int>(), 42);
  // Shout takes zero or one argument, so two match neither version; the error is the same as for
  // an unknown name.
  EXPECT_THROW(t.Call(self, "Shout", std::vector<Value>{1, 2}), MissingMemberError);
  EXPECT_THROW(t.Call(self, "Fly", {}), MissingMemberError);

  // The parent's own declaration, not the override.
  const Method* shout = Unit::StaticType().FindMethod("Shout", 0);
  ASSERT_NE(shout, nullptr);
  EXPECT_TRUE(shout->isVirtual);
  EXPECT_EQ(shout->declaringType, &Unit::StaticType());
  // Invoke dispatches on the object, so Archer's override answers; InvokeOwn pins the call to the
  // declaring type's body and gives "unit".
  EXPECT_EQ(shout->Invoke(self, {}).Cast<std::string>(), "archer");
  EXPECT_EQ(shout->InvokeOwn(self, {}).Cast<std::string>(), "unit");

  const Method* update = t.FindMethod("Update", 0);
  ASSERT_NE(update, nullptr);
  update->InvokeOwn(self, {});
  EXPECT_EQ(archer->updates, 1);
  // A void return is described by a null type, so code that reads returnType must allow for it.
  EXPECT_EQ(update->returnType, nullptr);

  const Method* twice = t.FindMethod("Twice", 1);
  ASSERT_NE(twice, nullptr);
  EXPECT_TRUE(twice->isStatic);
  EXPECT_EQ(twice->params[0].type, &TypeOf<int>());
  EXPECT_EQ(twice->returnType, &TypeOf<int>());
}

TEST(ReflectionTest, BindingFlagsMatchStaticnessVisibilityAndKind) {
  const Type& t = Unit::StaticType();
  EXPECT_EQ(t.FindMethod("Heal", 1, BindingFlags::Instance), nullptr);  // no visibility named
  EXPECT_NE(t.FindMethod("Heal", 1, BindingFlags::Instance | BindingFlags::Public | BindingFlags::InvokeMethod),
            nullptr);
  // Twice is static, so the Instance flag excludes it even though visibility and kind match.
  EXPECT_EQ(t.FindMethod("Twice", 1, BindingFlags::Instance | BindingFlags::Public | BindingFlags::InvokeMethod),
            nullptr);
  // hp is a field, so GetProperty misses it and GetField finds it.
  EXPECT_EQ(t.FindMember("hp", BindingFlags::Instance | BindingFlags::Public | BindingFlags::GetProperty), nullptr);
  EXPECT_NE(t.FindMember("hp", BindingFlags::Instance | BindingFlags::Public | BindingFlags::GetField), nullptr);
  EXPECT_NE(t.FindMember("Level", BindingFlags::Instance | BindingFlags::Public | BindingFlags::SetProperty),
            nullptr);
}

TEST(ReflectionTest, ConstructionPicksByCountThenType) {
  const Type& t = Unit::StaticType();
  auto a = t.Create(std::vector<Value>{12}).Cast<std::shared_ptr<Unit>>();
  EXPECT_EQ(a->hp, 12);
  auto b = t.Create(std::vector<Value>{"Bo", 3}).Cast<std::shared_ptr<Unit>>();
  EXPECT_EQ(b->name, "Bo");
  EXPECT_EQ(b->hp, 3);
  // The count fits (std::string, int), but the number 1 is not turned into text, so no constructor
  // is left.
  EXPECT_THROW(t.Create(std::vector<Value>{1, 2}), MissingMemberError);        // no (int, int)
  EXPECT_THROW(t.Create(std::vector<Value>{1, 2, 3}), MissingMemberError);     // no arity 3
  EXPECT_EQ(t.Create().Cast<std::shared_ptr<Unit>>()->hp, 10);                 // default construction
  // The pure virtual Run rules out an instance; CanCreate lets a caller ask before Create throws.
  EXPECT_FALSE(Abstract::StaticType().CanCreate());
  EXPECT_THROW(Abstract::StaticType().Create(), TypeLoadError);
}

TEST(ClassFactoryTest, CreatesOnlyRegisteredClasses) {
  // An empty assembly name does not restrict the search, and the template argument asks for the
  // result as Unit, which an Archer satisfies.
  auto u = ClassFactory::Create<Unit>("", "Game.Army+Archer");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Shout(), "archer");
  EXPECT_EQ(ClassFactory::Create("Tavorine", "Game.Unit")->GetType().FullName(), "Game.Unit");

  try {
    // This is a real C++ class, but it is not in the registry, so the factory cannot make it. The
    // exact message, name included, is part of the check.
    ClassFactory::Create("", "std::filesystem::path");
    FAIL();
  } catch (const TypeLoadError& e) {
    EXPECT_STREQ(e.what(), "no class is registered under the name 'std::filesystem::path'");
  }
  EXPECT_THROW(ClassFactory::Create("Other", "Game.Unit"), TypeLoadError);  // wrong assembly
  EXPECT_THROW(ClassFactory::Create("", "Game.IHealable"), TypeLoadError);  // interface
  EXPECT_THROW(ClassFactory::Create("", "Game.Abstract"), TypeLoadError);
  EXPECT_THROW(ClassFactory::Create("", "Game.Rank"), TypeLoadError);       // enum
  EXPECT_THROW(ClassFactory::Create("", "System.Int32"), TypeLoadError);
  // Game.Unit can be created but is not an Archer, so this fails as a cast error rather than a
  // load error.
  EXPECT_THROW(ClassFactory::Create<Archer>("", "Game.Unit"), InvalidCastError);
}
