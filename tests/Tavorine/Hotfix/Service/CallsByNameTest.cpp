// What the rest of the client asks of the service: which mode and host each class runs,
// creation by type name and by descriptor, calls by name, and what a missing name gives.
#include "Platform/Runtime/ClassFactory.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"
#include "Tavorine/Hotfix/Service/HotFixService_Interpreter.h"
#include "Tavorine/Hotfix/Service/HotFixService_Reflect.h"
#include "ServiceFixture.h"

namespace hotsvc_test {
namespace {

using plat::ArgList;
using plat::Value;
using Tavorine::HotfixMode;
using Tavorine::IHotFixService;

// Goes through the class factory with the names that configuration uses, so it also fails when a
// class is no longer registered under its name.
TEST(ServiceClasses, EachClassNamedByConfigurationReportsItsModeAndRunsItsHost) {
  struct Case {
    const char* className;
    HotfixMode mode;
    // The mode alone does not tell the host: the plain HotFixService reports NativeCode but runs
    // the interpreter host, as the false in its row says.
    bool reflectHost;
    std::string_view image;
  } cases[] = {
      {"Tavorine.HotFixService", HotfixMode::NativeCode, false, "Hotfix.dll.bytes"},
      {"Tavorine.HotFixService_Interpreter", HotfixMode::Interpreter, false, "Hotfix.dll.bytes"},
      {"Tavorine.HotFixService_Reflect", HotfixMode::Reflect, true, "Hotfix.dll.bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    auto module = plat::ClassFactory::Create<Tavorine::IModule>("", c.className);
    // The factory hands back an IModule; the casts check that the same object is both a
    // HotFixService and an IHotFixService.
    auto service = std::dynamic_pointer_cast<Tavorine::HotFixService>(module);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<IHotFixService>(module)->GetHotfixMode(), c.mode);
    EXPECT_EQ(service->ImageFile(), c.image);
    Tavorine::HotfixApp* host = &service->App();
    EXPECT_EQ(dynamic_cast<Tavorine::HotfixApp_Reflect*>(host) != nullptr, c.reflectHost);
    // The two host checks are exact opposites, so a host that is neither type, or both, fails one
    // of them.
    EXPECT_EQ(dynamic_cast<Tavorine::HotfixApp_Interpreter*>(host) != nullptr, !c.reflectHost);
    EXPECT_EQ(&service->App(), host);  // never replaced
  }
}

TEST_P(ModeTest, CreatesByTypeNameAndDescriptorAndCallsByName) {
  WriteModule();
  // Boot asserts inside a helper, which returns only from that helper; the wrapper stops the test
  // too. Boot also ends before AfterInit, so no entry object exists yet and the objects used below
  // are the test's own.
  ASSERT_NO_FATAL_FAILURE(Boot());
  IHotFixService& hot = *service;

  auto game = hot.Instantiate("Hotfix.Game", ArgList::Empty());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(hot.Invoke(game.get(), "Name", {}).ToString(), "game");
  // Game overrides Name, so "base" comes back only if the call really starts at the named parent
  // class and not at the object's own.
  EXPECT_EQ(hot.InvokeParent(game.get(), "HotfixServiceTest.Base", "Name", {}).ToString(), "base");
  EXPECT_EQ(hot.InvokeStatic("Hotfix.Game", "Sum", {Value(2), Value(3)}).As<int>(), 5);
  EXPECT_EQ(hot.Invoke(game.get(), "Trace", {}).ToString(), "");  // a new object, not the entry

  // An absent handle calls nothing.
  EXPECT_TRUE(hot.Invoke(nullptr, "Name", {}).IsNull());
  EXPECT_TRUE(hot.InvokeParent(nullptr, "HotfixServiceTest.Base", "Name", {}).IsNull());

  // By descriptor: a module type gives a new object of it, a framework type the runtime's creation.
  const plat::Type* gameType = nullptr;
  // Descriptors belong to the loaded module, so the type is looked up in the running host by its
  // full name.
  for (const plat::Type* t : service->App().GetTypes())
    if (t->FullName() == "Hotfix.Game") gameType = t;
  ASSERT_NE(gameType, nullptr);
  Value made = hot.Instantiate(*gameType);
  ASSERT_FALSE(made.IsNull());
  EXPECT_EQ(made.GetType()->FullName(), "Hotfix.Game");
  // Panel is a type of the test program and not of the module, so the typed call must fall through
  // to the runtime's own creation.
  EXPECT_NE(hot.Instantiate<Panel>(Panel::StaticType()), nullptr);

  // Interpreter mode hands out its domain; reflection mode has none.
  EXPECT_EQ(hot.GetAppdomain().IsNull(), GetParam().mode == HotfixMode::Reflect);
}

TEST_P(ModeTest, TypedCreationOfSomethingElseIsAnInvalidCast) {
  WriteModule();
  ASSERT_NO_FATAL_FAILURE(Boot());
  IHotFixService& hot = *service;
  // The object is created as a Panel and only then fails the cast to Other, so a wrong type gives
  // an error and not a null pointer.
  EXPECT_THROW(hot.Instantiate<Other>(Panel::StaticType()), plat::InvalidCastError);
  const plat::Type* gameType = nullptr;
  for (const plat::Type* t : service->App().GetTypes())
    if (t->FullName() == "Hotfix.Game") gameType = t;
  ASSERT_NE(gameType, nullptr);
  // A module object is not a Panel either, whether it is made by descriptor or, on the next line,
  // by name.
  EXPECT_THROW(hot.Instantiate<Panel>(*gameType), plat::InvalidCastError);
  EXPECT_THROW(hot.Instantiate<Panel>("Hotfix.Game", ArgList::Empty()), plat::InvalidCastError);
}

// The modes differ here on purpose of contract: code that relies on an empty result in one mode
// gets an exception in the other.
TEST_P(ModeTest, AMissingTypeOrMethodIsEmptyInTheInterpreterAndAnErrorByReflection) {
  WriteModule();
  ASSERT_NO_FATAL_FAILURE(Boot());
  IHotFixService& hot = *service;
  auto game = hot.Instantiate("Hotfix.Game", ArgList::Empty());
  ASSERT_NE(game, nullptr);

  // missingIsError is set in the Mode tables of the fixture: true for reflection, false for the
  // interpreter.
  if (GetParam().missingIsError) {
    EXPECT_THROW(hot.Instantiate("HotfixServiceTest.Missing", {}), plat::TypeLoadError);
    EXPECT_THROW(hot.Invoke(game.get(), "Missing", {}), plat::MissingMemberError);
    // Found by name and parameter count: Name has none.
    EXPECT_THROW(hot.Invoke(game.get(), "Name", {Value(1)}), plat::MissingMemberError);
    EXPECT_THROW(hot.InvokeParent(game.get(), "HotfixServiceTest.Base", "Missing", {}), plat::MissingMemberError);
    EXPECT_THROW(hot.InvokeStatic("Hotfix.Game", "Missing", {}), plat::MissingMemberError);
    EXPECT_THROW(hot.InvokeStatic("HotfixServiceTest.Missing", "Sum", {}), plat::TypeLoadError);
  } else {
    auto missing = hot.Instantiate("HotfixServiceTest.Missing", {});
    // The handle itself is not null, only its object is. A caller has to test Object() to learn
    // that the type was missing.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->Object().IsNull());
    EXPECT_TRUE(hot.Invoke(missing.get(), "Name", {}).IsNull());
    EXPECT_TRUE(hot.Invoke(game.get(), "Missing", {}).IsNull());
    // Name exists but takes no argument, so one argument too many counts as a missing method here
    // as well.
    EXPECT_TRUE(hot.Invoke(game.get(), "Name", {Value(1)}).IsNull());
    EXPECT_TRUE(hot.InvokeParent(game.get(), "HotfixServiceTest.Base", "Missing", {}).IsNull());
    EXPECT_TRUE(hot.InvokeStatic("Hotfix.Game", "Missing", {}).IsNull());
    EXPECT_TRUE(hot.InvokeStatic("HotfixServiceTest.Missing", "Sum", {}).IsNull());
  }
}

}  // namespace
}  // namespace hotsvc_test
