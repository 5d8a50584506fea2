// The first screen's "Hotfix" code module: run in place of the content folder's image when it is
// an image of the service's mode, checked by the host all the same, ignored otherwise.
#include "ServiceFixture.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Hotfix/CodeModules.h"

namespace hotsvc_test {
namespace {

// Tells which image is loaded: the test module defines "Hotfix.Game" and the no-entry module does
// not.
bool HasEntry(Tavorine::HotfixApp& app) {
  for (const plat::Type* t : app.GetTypes())
    if (t->FullName() == "Hotfix.Game") return true;
  return false;
}

// Builds a module as the service expects to find it: the image scrambled, the signature made over
// the plain bytes. Callers therefore sign first and pass the plain image.
Tavorine::CodeModule ModuleOf(const Bytes& plain, const Bytes& sig, Tavorine::CodeModuleKind kind) {
  Tavorine::CodeModule m;
  m.kind = kind;
  m.simpleName = "Hotfix";
  m.fullName = "Hotfix, Version=2";
  m.image = plain;
  Tavorine::FileScrambler::Encrypt(m.image);
  m.signature = sig;
  return m;
}

struct CodeModuleTest : ModeTest {
  void TearDown() override {
    // The module list is static and outlives a test, so a leftover "Hotfix" module would replace
    // the image of the next one.
    Tavorine::CodeModules::Clear();
    ModeTest::TearDown();
  }
  // Reflection runs native images and the interpreter runs Lua ones, so the kind follows from the
  // mode under test.
  Tavorine::CodeModuleKind Kind() const {
    return GetParam().mode == Tavorine::HotfixMode::Reflect ? Tavorine::CodeModuleKind::Native
                                                            : Tavorine::CodeModuleKind::Lua;
  }
};

TEST_P(CodeModuleTest, ModuleOfThisModeRunsInsteadOfTheContentImage) {
  WriteSigned(Content(), ImageFile(), GetParam().noEntryModule());  // no "Hotfix.Game" here
  const Bytes image = GetParam().module();
  Tavorine::CodeModules::Add(ModuleOf(image, Key().Sign(image), Kind()));
  Boot();
  EXPECT_TRUE(HasEntry(service->App())) << console.All();
  EXPECT_TRUE(console.Has("running the start-up code module Hotfix, Version=2"));
  // With a code module in use not even the content file is read, let alone run.
  EXPECT_FALSE(console.Has("LoadFileAsync:"));
}

TEST_P(CodeModuleTest, ModuleOfTheOtherKindIsLeftToItsOwnMode) {
  WriteModule();
  const Bytes other = GetParam().noEntryModule();
  // Picks the opposite kind; the module is validly signed, so only its kind can be the reason it
  // is passed over.
  const auto kind = Kind() == Tavorine::CodeModuleKind::Lua ? Tavorine::CodeModuleKind::Native
                                                            : Tavorine::CodeModuleKind::Lua;
  Tavorine::CodeModules::Add(ModuleOf(other, Key().Sign(other), kind));
  Boot();
  EXPECT_TRUE(HasEntry(service->App()));  // the content folder's image, which has the entry
  EXPECT_FALSE(console.Has("running the start-up code module"));
}

TEST_P(CodeModuleTest, TamperedModuleIsRefusedByTheHostToo) {
  WriteModule();
  Bytes image = GetParam().module();
  const Bytes sig = Key().Sign(image);
  // Changed after signing, so the signature belongs to other bytes. The content folder still holds
  // a good image, and the test shows that the service does not fall back to it.
  image[image.size() / 2] ^= 0x20;
  Tavorine::CodeModules::Add(ModuleOf(image, sig, Kind()));
  // Boot is not used because it asserts that loading succeeds.
  Start(GetParam().make(Key().Verifier()));
  assets->OnInitialized();
  ASSERT_TRUE(WaitForImage());
  EXPECT_FALSE(service->Initialized());
  EXPECT_TRUE(console.Has("does not match its signature")) << console.All();
}

INSTANTIATE_TEST_SUITE_P(BothModes, CodeModuleTest, ::testing::Values(InterpreterMode(), ReflectMode()), PrintMode);

}  // namespace
}  // namespace hotsvc_test
