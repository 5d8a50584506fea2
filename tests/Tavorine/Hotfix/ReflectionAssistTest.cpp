/*
 * Exercises ReflectionAssist, which reaches members and constructors through binding flags and
 * turns text into typed values. The subjects are the compiled test module's Unit, a few framework
 * types, and a Lua module that uses the same calls by name. UnitType loads the compiled module on
 * first use and the tests share the result, so they can run in any order or alone.
 */
#include "Tavorine/Hotfix/ReflectionAssist.h"

#include <gtest/gtest.h>

#include "HotfixTestSupport.h"
#include "InterpreterFixture.h"
#include "HotfixTestTypes.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"

namespace hotfix_test {
namespace {

using plat::Value;
using RA = Tavorine::ReflectionAssist;

// The test module's classes, loaded once.
const plat::Type& UnitType() {
  // A function-local static: the first caller loads the module, and later callers get the same
  // reference. The host is gone once the lambda returns, but the descriptor comes from the
  // process-wide registry and is used long after that.
  static const plat::Type& t = [] () -> const plat::Type& {
    Tavorine::HotfixApp_Reflect app(Key().Verifier());
    Bytes b = ReadBinary(TAV_TEST_MODULE_TestModule);
    app.Load(b, Key().Sign(b));
    return *plat::TypeRegistry::Get().Find("HotfixTest", "HotfixTest.Unit");
  }();
  return t;
}

TEST(ReflectionAssist, FlagsSelectByStaticnessVisibilityAndKind) {
  ConsoleCapture quiet;
  Value unit = UnitType().Create();
  EXPECT_THROW(RA::MethodMember(unit, "Secret", RA::flags_common, {}), plat::MissingMemberError);
  EXPECT_THROW(RA::MethodMember(unit, "Secret", RA::flags_all, {}), plat::MissingMemberError);  // no invoke flag
  // Secret is not public: flags_method_inst finds it, while the same search limited to public
  // instance methods, just below, does not.
  EXPECT_EQ(RA::MethodMember(unit, "Secret", RA::flags_method_inst, {}), Value("secret of nobody"));
  EXPECT_THROW(RA::MethodMember(unit, "Secret", plat::BindingFlags::InvokeMethod | plat::BindingFlags::Instance |
                                                    plat::BindingFlags::Public,
                                {}),
               plat::MissingMemberError);
  // Twice is static, so a search for instance methods must miss it even though the name and the
  // argument fit.
  EXPECT_THROW(RA::MethodMember(unit, "Twice", RA::flags_method_inst, {Value(1)}), plat::MissingMemberError);
  EXPECT_EQ(RA::MethodMember(unit, "Describe", RA::flags_method_inst, {Value("hey")}), Value("hey nobody"));

  EXPECT_EQ(RA::GetAttrMember(unit, "hp", RA::flags_public), Value(10));
  RA::SetAttrMember(unit, "hp", RA::flags_all, {Value(3)});
  EXPECT_EQ(RA::GetAttrMember(unit, "hp", RA::flags_all), Value(3));
  EXPECT_THROW(RA::GetAttrMember(unit, "hp", RA::flags_nonpublic), plat::MissingMemberError);
  // The new value travels as a list with one element; an empty list is refused instead of clearing
  // the field.
  EXPECT_THROW(RA::SetAttrMember(unit, "hp", RA::flags_all, {}), plat::MissingMemberError);

  // An absent object: nothing happens.
  EXPECT_TRUE(RA::MethodMember({}, "Secret", RA::flags_method_inst, {}).IsNull());
  EXPECT_TRUE(RA::GetAttrMember({}, "hp", RA::flags_all).IsNull());
  EXPECT_NO_THROW(RA::SetAttrMember({}, "hp", RA::flags_all, {Value(1)}));
}

TEST(ReflectionAssist, ConstructorsAreFoundByExactParameterTypes) {
  ConsoleCapture quiet;
  const plat::Type& unit = UnitType();
  // The order is string, then int, and must match the arguments "Ann" and 4 passed to Construct
  // below.
  const plat::Type* intString[] = {&plat::TypeOf<std::string>(), &plat::TypeOf<int>()};
  const plat::Type* justInt[] = {&plat::TypeOf<int>()};
  const plat::Type* justDouble[] = {&plat::TypeOf<double>()};
  EXPECT_NE(RA::GetConstructorInfo(RA::flags_public, unit, intString), nullptr);
  // Types must match exactly, so a double does not find the constructor that takes an int. The
  // next line misses that constructor for another reason: it is public, and only non-public ones
  // are searched.
  EXPECT_EQ(RA::GetConstructorInfo(RA::flags_public, unit, justDouble), nullptr);
  EXPECT_EQ(RA::GetConstructorInfo(RA::flags_nonpublic, unit, justInt), nullptr);
  Value made = RA::Construct(unit, intString, {Value("Ann"), Value(4)});
  EXPECT_EQ(RA::GetAttrMember(made, "name", RA::flags_all), Value("Ann"));
  EXPECT_EQ(RA::GetAttrMember(RA::Construct(unit), "hp", RA::flags_all), Value(10));
  EXPECT_EQ(RA::CreateInstance(Counter::StaticType(), RA::flags_public).Cast<std::shared_ptr<Counter>>()->count, 0);
  EXPECT_THROW(RA::CreateInstance(NoDefault::StaticType(), RA::flags_all), plat::MissingMemberError);
  // GetConstructorInfo answers a failed search with null, while Construct, given the same types,
  // throws.
  EXPECT_THROW(RA::Construct(unit, justDouble, {Value(1.0)}), plat::MissingMemberError);
}

// From a Lua module: the constructor found by its exact parameter types, invoked with a list.
using ReflectionAssistByName = InterpreterTest;
// Lua tables stand for both the list of parameter types and the list of arguments. The pcall
// passes one argument to a constructor of two, so its error becomes the last part of the returned
// text.
TEST_F(ReflectionAssistByName, AModuleInvokesAConstructorItFoundByItsParameterTypes) {
  LoadSource(R"lua(
local RA = hotfix.type("Tavorine.ReflectionAssist")
local S, I, D = hotfix.type("System.String"), hotfix.type("System.Int32"), hotfix.type("System.Double")
local M = class("T.Ctor")
function M.static.Run(unit)
  local ctor = RA.GetConstructorInfo(RA.flags_public, unit, { S, I })
  local made = ctor:Invoke({ "Ann", 4 })
  local _, err = pcall(ctor.Invoke, ctor, { "Bo" })
  return string.format("%s %s %s | %s", RA.GetAttrMember(made, "name", RA.flags_all),
                       tostring(RA.GetConstructorInfo(RA.flags_public, unit, { D })),
                       tostring(ctor.DeclaringType == unit), err)
end
)lua");
  const std::string got = app.InvokeStatic("T.Ctor", "Run", {Value::OfType(UnitType())}).ToString();
  // The text before the bar is compared whole: the name of the object made, nil for the
  // constructor taking a double, and true for the declaring type. The error after it is checked
  // only for its key phrase.
  EXPECT_EQ(got.substr(0, got.find(" | ")), "Ann nil true") << got;
  EXPECT_NE(got.find("takes 2 arguments, not 1"), std::string::npos) << got;
}

TEST(ReflectionAssist, TypeConvertReadsTextAsTheType) {
  const plat::Type& mood = plat::TypeOf<Mood>();
  struct Case {
    const plat::Type* type;
    const char* text;
    Value expected;
  };
  // Covers what the conversion tolerates: spaces around an int, any letter case in a bool, and
  // commas between thousands in a double. An enum is read by name or by number, so "Angry" and "4"
  // give the same value.
  const Case cases[] = {
      {&plat::TypeOf<int>(), " -42 ", Value(-42)},
      {&plat::TypeOf<std::int64_t>(), "9000000000", Value(std::int64_t(9000000000))},
      {&plat::TypeOf<bool>(), "TRUE", Value(true)},
      {&plat::TypeOf<float>(), "1.5", Value(1.5f)},
      {&plat::TypeOf<double>(), "1,000.25", Value(1000.25)},
      {&plat::TypeOf<std::string>(), "as is", Value("as is")},
      {&mood, "Angry", Value::Enum(mood, 4)},
      {&mood, "4", Value::Enum(mood, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RA::TypeConvert(*c.type, c.text), c.expected);
  }
  // Each kind of failure has its own error: malformed text or an unknown enum name is a
  // FormatError, 300 is above the 255 a uint8 can hold and overflows, and a class that cannot be
  // read from text is an InvalidCastError.
  EXPECT_THROW(RA::TypeConvert(plat::TypeOf<int>(), "4x"), plat::FormatError);
  EXPECT_THROW(RA::TypeConvert(plat::TypeOf<std::uint8_t>(), "300"), plat::OverflowError);
  EXPECT_THROW(RA::TypeConvert(mood, "Sleepy"), plat::FormatError);
  EXPECT_THROW(RA::TypeConvert(Counter::StaticType(), "x"), plat::InvalidCastError);
}

}  // namespace
}  // namespace hotfix_test
