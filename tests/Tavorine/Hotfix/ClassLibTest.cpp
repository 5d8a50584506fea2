// How a Lua module declares its classes, and what the host and the type registry make of it.
#include <gtest/gtest.h>

#include "InterpreterFixture.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Hotfix/HotfixErrors.h"

namespace hotfix_test {
namespace {

using plat::Value;

TEST_F(InterpreterTest, TypesAreRegisteredInDeclarationOrderAsModuleTypes) {
  LoadModule();
  std::vector<std::string> names;
  for (const plat::Type* t : app.GetTypes()) {
    names.push_back(t->FullName());
    EXPECT_TRUE(t->IsModule()) << t->FullName();
    EXPECT_EQ(t->Assembly(), "Hotfix");
    // Compared by address: the registry holds the very type object that the app lists, not a
    // second one of the same name.
    EXPECT_EQ(plat::TypeRegistry::Get().Find("Hotfix", t->FullName()), t);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"HotfixTest.Rank", "HotfixTest.Base", "HotfixTest.Hero",
                                             "HotfixTest.Outer", "HotfixTest.Outer+Inner", "HotfixTest.Plain",
                                             "HotfixTest.Pinned", "HotfixTest.MyView", "HotfixTest.Big"}));
  // The full name splits at the dot and the plus sign: HotfixTest is the namespace and Inner the
  // simple name, while Outer belongs to neither.
  const plat::Type& inner = TypeNamed("HotfixTest.Outer+Inner");
  EXPECT_TRUE(inner.IsNested());
  EXPECT_EQ(inner.Name(), "Inner");
  EXPECT_EQ(inner.Namespace(), "HotfixTest");

  EXPECT_EQ(TypeNamed("HotfixTest.Hero").Base(), &TypeNamed("HotfixTest.Base"));
  // A class whose base is no other module class still ends in the framework: Base has plat::Object
  // above it, and MyView has the C++ class View.
  EXPECT_EQ(TypeNamed("HotfixTest.Base").Base(), &plat::Object::StaticType());
  EXPECT_EQ(TypeNamed("HotfixTest.MyView").Base(), &View::StaticType());

  const plat::Type& rank = TypeNamed("HotfixTest.Rank");
  ASSERT_TRUE(rank.IsEnum());
  std::vector<std::pair<std::string, std::int64_t>> values;
  for (const auto& e : rank.EnumValues()) values.emplace_back(e.name, e.value);
  // The values 0, 5, 6 fit a count that starts at zero and goes on from the last value given, so
  // Elite is 5 + 1.
  EXPECT_EQ(values, (std::vector<std::pair<std::string, std::int64_t>>{{"Recruit", 0}, {"Veteran", 5}, {"Elite", 6}}));
  EXPECT_EQ(Hero()->Invoke("Veteran", {}), Value(5));
}

TEST_F(InterpreterTest, TypedFieldsAreReadAndWrittenThroughTheRegistry) {
  LoadModule();
  const plat::Type& hero = TypeNamed("HotfixTest.Hero");
  const plat::Type& rank = TypeNamed("HotfixTest.Rank");
  struct Expect {
    const char* name;
    const plat::Type* type;
    plat::MemberFlags flags;
  };
  // The order matters, as the loop below compares by index. Types are compared by address, so the
  // array type of int must be the same object each time it is asked for.
  const Expect expected[] = {{"id", &plat::TypeOf<int>(), plat::MemberFlags::PrimaryKey},
                             {"name", &plat::TypeOf<std::string>(), plat::MemberFlags::None},
                             {"rank", &rank, plat::MemberFlags::None},
                             {"power", &plat::TypeOf<float>(), plat::MemberFlags::None},
                             {"tags", &plat::ArrayOf(plat::TypeOf<int>()), plat::MemberFlags::None},
                             {"cache", &plat::TypeOf<std::string>(), plat::MemberFlags::Ignore}};
  auto members = hero.AllMembers();
  // An ASSERT, because the loop indexes expected with the member count and would read past its end
  // if there were more members.
  ASSERT_EQ(members.size(), std::size(expected));
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i]->name, expected[i].name);
    EXPECT_EQ(members[i]->type, expected[i].type) << expected[i].name;
    EXPECT_EQ(members[i]->flags, expected[i].flags) << expected[i].name;
  }

  // Created through the registry, as the data service does.
  Value record = hero.Create(std::vector<Value>{Value("Bo")});
  // Even when made through the registry, the record is a Lua object, and the members read and
  // write that object's fields.
  ASSERT_EQ(record.Kind(), plat::ValueKind::Script);
  // The constructor was given only a name, so the zeros come from the declared field types. A
  // string field without a value reads as null, not as empty text.
  EXPECT_EQ(hero.FindMember("id")->Get(record), Value(0));  // declared numbers start at zero
  EXPECT_EQ(hero.FindMember("power")->Get(record), Value(0.0f));
  EXPECT_EQ(hero.FindMember("name")->Get(record), Value("Bo"));
  EXPECT_TRUE(hero.FindMember("cache")->Get(record).IsNull());
  hero.FindMember("rank")->Set(record, Value::Enum(rank, 6));
  // Written as a 64-bit integer and read back equal to an int value, since the field is declared
  // as int.
  hero.FindMember("id")->Set(record, Value(std::int64_t(12)));
  EXPECT_EQ(hero.FindMember("rank")->Get(record), Value::Enum(rank, 6));
  EXPECT_EQ(hero.FindMember("id")->Get(record), Value(12));
  EXPECT_EQ(hero.Call(record, "Name", {}), Value("hero Bo"));
}

// Counts decide, not argument types. A constructor call with no matching count throws, while a
// method call with none gives null.
TEST_F(InterpreterTest, ConstructorsAndMethodsAreChosenByParameterCount) {
  LoadModule();
  EXPECT_EQ(app.Instantiate("HotfixTest.Base", {})->Invoke("Made", {}), Value("base()"));
  // An explicit empty argument list selects the same constructor as the empty braces above.
  EXPECT_EQ(app.Instantiate("HotfixTest.Base", plat::ArgList())->Invoke("Made", {}), Value("base()"));
  EXPECT_EQ(app.Instantiate("HotfixTest.Base", {Value(7)})->Invoke("Made", {}), Value("base(7)"));
  EXPECT_EQ(app.Instantiate("HotfixTest.Plain", {})->Invoke("Made", {}), Value("plain"));
  EXPECT_THROW(app.Instantiate("HotfixTest.Plain", {Value(1)}), Tavorine::ScriptError);
  // Base can be made without arguments, but Hero does not fall back on its base's constructor when
  // its own count does not match.
  EXPECT_THROW(app.Instantiate("HotfixTest.Hero", {}), Tavorine::ScriptError);

  auto hero = Hero();
  EXPECT_EQ(hero->Invoke("Made", {}), Value("base(1)"));  // the base constructor it called
  EXPECT_EQ(hero->Invoke("Name", {}), Value("hero Ann"));
  EXPECT_EQ(hero->Invoke("Name", {Value("Sir")}), Value("Sir Ann"));
  // Greet is found in the base, but the Name it calls is Hero's, so the override holds for calls
  // made from base code.
  EXPECT_EQ(hero->Invoke("Greet", {}), Value("hello from hero Ann"));  // inherited, calls the override
  EXPECT_EQ(hero->Invoke("Only", {}), Value("only in base"));
  // Naming the class starts the lookup there and passes over Hero's override, which gives "base"
  // where the plain call gives "hero Ann".
  EXPECT_EQ(hero->InvokeParent("HotfixTest.Base", "Name", {}), Value("base"));
  EXPECT_TRUE(hero->Invoke("Name", {Value(1), Value(2)}).IsNull());  // no overload of that count
}

// Two overloads of Sum live side by side: two arguments give 1 + 2 = 3 and three give 1 + 2 + 3 =
// 6.
TEST_F(InterpreterTest, StaticsAreFoundByParameterCountAndThroughBases) {
  LoadModule();
  EXPECT_EQ(app.InvokeStatic("HotfixTest.Base", "Sum", {Value(1), Value(2)}), Value(3));
  EXPECT_EQ(app.InvokeStatic("HotfixTest.Base", "Sum", {Value(1), Value(2), Value(3)}), Value(6));
  EXPECT_EQ(app.InvokeStatic("HotfixTest.Hero", "Twice", {Value(4)}), Value(8));
  // A static call that matches nothing gives null, as an instance call does.
  EXPECT_TRUE(app.InvokeStatic("HotfixTest.Base", "Twice", {}).IsNull());
  EXPECT_EQ(Hero()->Invoke("Created", {}), Value(40));  // a static field read through the subclass
  const plat::Type& base = TypeNamed("HotfixTest.Base");
  // The same static reached through reflection: the count 3 picks the overload, and the first
  // argument of Invoke is empty because a static has no target.
  EXPECT_EQ(base.FindMethod("Sum", 3, plat::BindingFlags::Static | plat::BindingFlags::Public |
                                          plat::BindingFlags::InvokeMethod)
                ->Invoke({}, std::vector<Value>{Value(1), Value(1), Value(1)}),
            Value(3));
}

TEST_F(InterpreterTest, TextFormIsTheModulesToStringElseTheFullName) {
  LoadModule();
  auto hero = Hero();
  EXPECT_EQ(hero->Object().ToString(), "Hero<Ann>");
  EXPECT_EQ(hero->Invoke("Text", {}), Value("Hero<Ann>"));
  // Base gives no text of its own, so the full name stands in; for a nested class it keeps the
  // plus sign.
  EXPECT_EQ(app.Instantiate("HotfixTest.Base", {})->Object().ToString(), "HotfixTest.Base");
  EXPECT_EQ(app.Instantiate("HotfixTest.Outer+Inner", {})->Object().ToString(), "HotfixTest.Outer+Inner");
}

TEST_F(InterpreterTest, BadDeclarationsFailTheLoadAtTheModulesLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"class('A.B') class('A.B')", "already declared"},
      {"class('A..B')", "is not a type name"},
      {"class('A.B+')", "is not a type name"},
      {"class('A.B', 'Tavorine.NoSuchBase')", "not a framework class"},
      {"local C = class('A.B') field(C, 'x', 'NoSuch.Type')", "not a type a field can have"},
      {"local C = class('A.B') field(C, 'x', 'int') field(C, 'x', 'int')", "declares the field 'x' twice"},
      {"enum('A.E', { 'X', { 'Y', 1.5 } })", "entry 2"},
      {"local C = class('A.B') function C.NoSelf() end", "takes no self"},
      {"local E = enum('A.E', { 'X' }) return E.Y", "has no value 'Y'"},
  };
  for (auto [source, error] : cases) {
    SCOPED_TRACE(source);
    try {
      LoadSource(source);
      // Records the failure without leaving the test, so the domain check below and the remaining
      // rows still run.
      ADD_FAILURE() << "loaded";
    } catch (const Tavorine::ScriptError& e) {
      std::string text = e.what();
      EXPECT_NE(text.find(error), std::string::npos) << text;
      EXPECT_NE(text.find("Hotfix.dll:1:"), std::string::npos) << text;  // where the module said it
    }
    // Checked after every row, so each load starts without a domain left by the one before.
    EXPECT_FALSE(app.GetAppDomain().ObjectRef()) << "a failed load leaves no domain";
  }
}

// The first five names must be nil as globals. The sixth nil is a result: load is present and
// called, but it refuses the binary chunk made by string.dump, and tostring drops the message that
// load returns beside the nil.
TEST_F(InterpreterTest, ModuleCodeGetsNoFilesAndNoBinaryChunks) {
  LoadSource(R"(
    local C = class('A.Sandbox')
    function C.static.Probe()
      return tostring(io) .. tostring(os) .. tostring(dofile) .. tostring(loadfile) .. tostring(require) ..
             tostring(load(string.dump(function() end)))
    end
  )");
  EXPECT_EQ(app.InvokeStatic("A.Sandbox", "Probe", {}), Value("nilnilnilnilnilnil"));
}

}  // namespace
}  // namespace hotfix_test
