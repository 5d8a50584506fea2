// The reflection host over native modules loaded from bytes.
#include <gtest/gtest.h>

#include "HotfixTestSupport.h"
#include "HotfixTestTypes.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/HotfixObject.h"
#include "Tavorine/Hotfix/Native/NativeModule.h"

namespace hotfix_test {
namespace {

using plat::Value;
using Tavorine::HotfixApp_Reflect;

// Runs the reflection host on compiled modules read from disk and signed here with the test key.
// console comes before app, so it is there before the host and outlives it.
class ReflectTest : public ::testing::Test {
 protected:
  ReflectTest() : app(Key().Verifier()) {}
  void LoadFile(const char* path) {
    Bytes b = ReadBinary(path);
    app.Load(b, Key().Sign(b));
  }
  void LoadModule() { LoadFile(TAV_TEST_MODULE_TestModule); }

  ConsoleCapture console;
  HotfixApp_Reflect app;
};

TEST_F(ReflectTest, BeforeLoadOnlyCreationByDescriptorWorks) {
  EXPECT_EQ(app.Instantiate("HotfixTest.Unit", {}), nullptr);
  EXPECT_EQ(app.Instantiate<plat::Object>("HotfixTest.Unit", {}), nullptr);
  // A handle made directly from a host and a type name has no object, so Invoke through it gives
  // null.
  Tavorine::HotfixObject handle(app, "HotfixTest.Unit");
  EXPECT_TRUE(app.Invoke(&handle, "Hit", {Value(1)}).IsNull());
  EXPECT_TRUE(app.InvokeStatic("HotfixTest.Unit", "Twice", {Value(1)}).IsNull());
  EXPECT_TRUE(app.GetTypes().empty());
  EXPECT_TRUE(app.GetAppDomain().IsNull());
  EXPECT_EQ(app.Instantiate(Counter::StaticType()).Cast<std::shared_ptr<Counter>>()->count, 0);
}

TEST_F(ReflectTest, LoadsTheModuleFromBytesAndRegistersItsTypes) {
  LoadModule();
  EXPECT_EQ(console.Lines().at(0).text, "Reflect 热更新模式 没有调试信息");
  // Unlike the interpreter host, this one has no domain to hand out even after a successful load.
  EXPECT_TRUE(app.GetAppDomain().IsNull());
  std::vector<std::string> names;
  for (const plat::Type* t : app.GetTypes()) {
    names.push_back(t->FullName());
    EXPECT_TRUE(t->IsModule());
    EXPECT_EQ(t->Assembly(), "HotfixTest");
  }
  // The comparison covers the order of the list as well as its content. The plus sign joins a
  // nested type to the type that encloses it.
  EXPECT_EQ(names, (std::vector<std::string>{"HotfixTest.Unit", "HotfixTest.Army+Archer", "Hotfix.Game"}));
  EXPECT_EQ(plat::TypeRegistry::Get().Find("HotfixTest", "HotfixTest.Army+Archer")->Base()->FullName(),
            "HotfixTest.Unit");

  // The same bytes again: the module already mapped.
  auto first = app.Module();
  LoadModule();
  EXPECT_EQ(app.Module(), first);
}

TEST_F(ReflectTest, CreatesByNameWithTheConstructorThatFits) {
  LoadModule();
  // Creates a Unit from args and calls Describe("x") through its type. The name in the result
  // shows which constructor ran: "nobody" without arguments, "Ann" with a name and a number.
  auto describe = [&](const plat::ArgList& args) {
    Value o = app.Instantiate("HotfixTest.Unit", args)->Object();
    return o.GetType()->Call(o, "Describe", std::vector<Value>{Value("x")});
  };
  EXPECT_EQ(describe({}), Value("x nobody"));
  EXPECT_EQ(describe({Value("Ann"), Value(3)}), Value("x Ann"));
  auto unit = app.Instantiate("HotfixTest.Unit", {Value(5)});
  EXPECT_EQ(unit->Object().GetType()->FindMember("hp")->Get(unit->Object()), Value(5));
  // Text fits no constructor with one parameter, so creation throws. An unknown type throws as
  // well, where the interpreter host would give an empty handle.
  EXPECT_THROW(app.Instantiate("HotfixTest.Unit", {Value("five")}), plat::MissingMemberError);
  EXPECT_THROW(app.Instantiate("HotfixTest.NoSuchType", {}), plat::TypeLoadError);
  EXPECT_THROW(app.Instantiate<Counter>("HotfixTest.Unit", {}), plat::InvalidCastError);
  EXPECT_EQ(app.Instantiate<plat::Object>("HotfixTest.Army+Archer", {})->GetType().FullName(),
            "HotfixTest.Army+Archer");
}

TEST_F(ReflectTest, InvokesByNameAndParameterCount) {
  LoadModule();
  auto archer = app.Instantiate("HotfixTest.Army+Archer", {});
  EXPECT_EQ(archer->Invoke("Describe", {}), Value("archer"));
  EXPECT_EQ(archer->InvokeParent("HotfixTest.Unit", "Describe", {}), Value("unit"));  // the parent's own
  EXPECT_EQ(archer->Invoke("Describe", {Value("hi")}), Value("hi nobody"));
  EXPECT_EQ(archer->Invoke("Secret", {}), Value("secret of nobody"));  // non-public methods too
  archer->Invoke("Hit", {Value(4)});
  // Units start with 10 hp, so a hit of 4 leaves 6.
  EXPECT_EQ(archer->Object().GetType()->FindMember("hp")->Get(archer->Object()), Value(6));
  EXPECT_EQ(archer->InvokeStatic("Twice", {Value(4)}), Value(8));
  EXPECT_EQ(app.InvokeStatic("HotfixTest.Unit", "Twice", {Value(21)}), Value(42));

  // Missing names are errors in this host, not empty results as in the interpreter host. Methods
  // are matched by parameter count too, so Hit without its argument counts as missing.
  EXPECT_THROW(archer->Invoke("NoSuchMethod", {}), plat::MissingMemberError);
  EXPECT_THROW(archer->Invoke("Hit", {}), plat::MissingMemberError);
  EXPECT_THROW(archer->InvokeParent("HotfixTest.NoSuchType", "Describe", {}), plat::TypeLoadError);
  EXPECT_THROW(app.InvokeStatic("HotfixTest.Unit", "NoSuchStatic", {}), plat::MissingMemberError);
  EXPECT_THROW(app.InvokeStatic("HotfixTest.NoSuchType", "Twice", {Value(1)}), plat::TypeLoadError);
  EXPECT_THROW(app.InvokeStatic("HotfixTest.Unit", "Fail", {}), std::out_of_range);  // the module's error

  // Only an absent object or a null handle gives null, and that even though Describe exists on the
  // type.
  Tavorine::HotfixObject empty(app, "HotfixTest.Unit");
  EXPECT_TRUE(app.Invoke(&empty, "Describe", {}).IsNull());
  EXPECT_TRUE(app.Invoke(nullptr, "Describe", {}).IsNull());
}

TEST_F(ReflectTest, RefusesModulesOfAnotherAbiAndBytesThatAreNoModule) {
  try {
    LoadFile(TAV_TEST_MODULE_AbiMismatch);
    ADD_FAILURE() << "loaded";
  } catch (const Tavorine::ModuleLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("built for ABI version 1000, this host has version 1"), std::string::npos)
        << e.what();
  }
  // A refused module must leave nothing behind: no type in the registry, which is shared by the
  // whole process, and no module in the host.
  EXPECT_EQ(plat::TypeRegistry::Get().Find("AbiTest.Newer"), nullptr);
  EXPECT_EQ(app.Module(), nullptr);

  // The literal is split because a hex escape takes every hex digit that follows, and the E of ELF
  // is one. The bytes are properly signed, so the load gets past the signature check and fails on
  // the content.
  Bytes notElf = ToBytes("\x7f" "ELF but not really");
  EXPECT_THROW(app.Load(notElf, Key().Sign(notElf)), Tavorine::ModuleLoadError);
}

TEST_F(ReflectTest, UnsignedOrTamperedModulesAreNeverMapped) {
  Bytes b = ReadBinary(TAV_TEST_MODULE_TestModule);
  Bytes sig = Key().Sign(b);
  Bytes tampered = b;
  // Flips one bit in the middle of the file, so the size and the header stay as they were.
  tampered[b.size() / 2] ^= 0x10;
  EXPECT_THROW(app.Load(b, {}), Tavorine::ImageRejectedError);
  EXPECT_THROW(app.Load(tampered, sig), Tavorine::ImageRejectedError);
  EXPECT_THROW(app.Load(b, TestKey().Sign(b)), Tavorine::ImageRejectedError);
  EXPECT_EQ(app.Module(), nullptr);
}

}  // namespace
}  // namespace hotfix_test
