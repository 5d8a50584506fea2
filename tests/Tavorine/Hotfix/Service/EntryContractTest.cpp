// How the service enters and drives the game-rules module over the framework's lifecycle: over a
// host that records every call, in both modes over real images, and from "Plugin.xml" through
// the framework entry.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "Platform/Scene/Engine.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/App/GameApp.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/HotfixObject.h"
#include "ServiceFixture.h"

namespace hotsvc_test {
namespace {

using plat::ArgList;
using plat::Value;
using Tavorine::HotFixService;
using Tavorine::PluginManager;

// A host that records what the service asks of it.
class RecordingHost : public Tavorine::HotfixApp {
 public:
  // The name of the call and its arguments; for Instantiate the class name is joined on, and for
  // Invoke the method name stands alone.
  struct Call {
    std::string what;
    ArgList args;
  };
  std::vector<Call> calls;
  // Copies of what Load received. The spans do not own their bytes, so keeping the spans
  // themselves could leave them dangling once Load returns.
  Bytes image, signature;
  // Switches for the failure cases. They are read at the time of the call, so a test may set them
  // after Boot, before AfterInit or Shut.
  bool entryExists = true;
  bool shutThrows = false;

  // Accepts any bytes without checking the signature, which lets the tests use plain text as image
  // and signature.
  void Load(std::span<const std::uint8_t> i, std::span<const std::uint8_t> s, const plat::Bytes*) override {
    image.assign(i.begin(), i.end());
    signature.assign(s.begin(), s.end());
    calls.push_back({"Load", {}});
  }
  std::shared_ptr<Tavorine::IHotfixObject> Instantiate(std::string_view name, const ArgList& args) override {
    calls.push_back({"Instantiate " + std::string(name), args});
    if (!entryExists) return nullptr;
    auto h = std::make_shared<Tavorine::HotfixObject>(*this, std::string(name));
    // The object only has to be non-null: the service skips its entry calls on a handle without
    // one.
    h->SetObject(Value("entry"));
    return h;
  }
  Value Instantiate(const plat::Type&) override { return {}; }
  Value Invoke(const Tavorine::IHotfixObject*, std::string_view m, const ArgList& args) override {
    // Recorded before the throw, so a failing Shut still appears in the list.
    calls.push_back({std::string(m), args});
    if (m == "Shut" && shutThrows) throw Tavorine::ScriptError("Shut failed in the module");
    return {};
  }
  Value InvokeParent(const Tavorine::IHotfixObject*, std::string_view, std::string_view, const ArgList&) override {
    return {};
  }
  Value InvokeStatic(std::string_view, std::string_view, const ArgList&) override { return {}; }
  std::vector<const plat::Type*> GetTypes() override { return {}; }
  void printMemory() override {}
  // Close is recorded like the other calls, which is how the tests see that it comes last.
  void Close() override { calls.push_back({"Close", {}}); }
  Value GetAppDomain() override { return {}; }
  Value InstantiateFrameworkObject(std::string_view, const ArgList&) override { return {}; }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }
};

class RecordingHostTest : public ServiceTest {
 protected:
  RecordingHost& Boot() {
    auto owned = std::make_unique<RecordingHost>();
    // The reference is taken before ownership moves into the service. It stays good for as long as
    // the service keeps its host, so it must not be used after the service is gone.
    RecordingHost& host = *owned;
    Start(std::make_shared<HotFixService>(std::move(owned)));
    assets->OnInitialized();
    // Also true when loading failed, so a test that needs a loaded image checks Initialized()
    // itself.
    EXPECT_TRUE(WaitForImage());
    return host;
  }
};

TEST_F(RecordingHostTest, EntersOnceWithExactlyItsArgumentsUpdatesEveryFrameAndClosesAfterShut) {
  const Bytes image = hotfix_test::ToBytes("module image");
  const Bytes sig = hotfix_test::ToBytes("signature");
  // WriteImage scrambles the bytes on disk; finding the plain text in host.image below proves that
  // the service undid it.
  WriteImage(Content(), HotFixService::kImageFile, image, &sig);
  RecordingHost& host = Boot();
  ASSERT_TRUE(service->Initialized()) << console.All();
  // Unscrambled before it reaches the host, with the signature read beside it.
  EXPECT_EQ(host.image, image);
  EXPECT_EQ(host.signature, sig);
  EXPECT_TRUE(console.Has("LoadHotfixFile的CoreUtils.Decrypt(rDLLBytes)执行完成！"));

  service->Update();  // before AfterInit: nothing to call
  auto pm = PluginManager::Instance();
  // From here on the calls go through the plugin manager, as in the running client, and not
  // straight to the service.
  pm->AfterInit();
  for (int i = 0; i < 3; ++i) pm->Update();
  pm->Shut();

  // An exact list: a second Initialize, an Update from the early call above, or a Close before
  // Shut would each break it.
  EXPECT_THAT(host.Names(), ::testing::ElementsAre("Load", "Instantiate Hotfix.Game", "Initialize", "Update", "Update",
                                                   "Update", "Shut", "Close"));
  const ArgList& created = host.calls[1].args;
  // An empty argument list and an absent one are different values. The entry is created with an
  // empty list, never an absent one, and the loop below asks the same of calls 3 to 6: three
  // Updates and the Shut.
  EXPECT_TRUE(!created.Absent() && created.empty());
  const ArgList& init = host.calls[2].args;
  ASSERT_EQ(init.size(), 2u);
  // Compares identity: the module gets the manager itself, not a copy or a wrapper.
  EXPECT_EQ(init[0].ObjectRef(), std::dynamic_pointer_cast<plat::Object>(pm));
  EXPECT_EQ(init[1].Text(), "HotFixService");
  for (std::size_t i = 3; i <= 6; ++i) {
    SCOPED_TRACE(host.calls[i].what);
    EXPECT_TRUE(!host.calls[i].args.Absent() && host.calls[i].args.empty());
  }
}

TEST_F(RecordingHostTest, WithoutAnEntryObjectNothingIsCalledButTheHostStillCloses) {
  // No signature file is written. The service still hands the image over, since judging the
  // signature is the host's task.
  WriteImage(Content(), HotFixService::kImageFile, hotfix_test::ToBytes("image"), nullptr);
  RecordingHost& host = Boot();
  // Set after Boot, which is early enough because the entry is asked for only in AfterInit.
  host.entryExists = false;
  service->AfterInit();
  service->Update();
  service->Shut();
  // Neither Initialize, Update nor Shut reaches the host, but Close does: releasing the host does
  // not depend on an entry.
  EXPECT_THAT(host.Names(), ::testing::ElementsAre("Load", "Instantiate Hotfix.Game", "Close"));
}

TEST_F(RecordingHostTest, AnErrorFromTheModulesShutPassesOnAfterTheHostIsClosed) {
  WriteImage(Content(), HotFixService::kImageFile, hotfix_test::ToBytes("image"), nullptr);
  RecordingHost& host = Boot();
  host.shutThrows = true;
  service->AfterInit();
  // The error has to reach the caller, and the next line shows that the host was closed on the way
  // out.
  EXPECT_THROW(service->Shut(), Tavorine::ScriptError);
  EXPECT_EQ(host.Names().back(), "Close");
}

// The same contract as the module sees it, in each mode.
TEST_P(ModeTest, TheModuleIsEnteredInAfterInitAndDrivenUntilShut) {
  WriteModule();
  ASSERT_NO_FATAL_FAILURE(Boot());
  EXPECT_EQ(service->HotFixMain(), nullptr);  // created in AfterInit, not before
  auto pm = PluginManager::Instance();
  pm->AfterInit();
  ASSERT_NE(service->HotFixMain(), nullptr);
  // The module writes its own trace, so this checks the argument values as they arrive inside the
  // module, not just that a call was made.
  EXPECT_EQ(Trace(), "Initialize(Tavorine.PluginManager,HotFixService);");
  for (int i = 0; i < 4; ++i) pm->Update();
  pm->Shut();
  // Read after Shut: the entry handle still answers calls then, which this check relies on.
  EXPECT_EQ(Trace(), "Initialize(Tavorine.PluginManager,HotFixService);Update;Update;Update;Update;Shut;");
}

TEST_P(ModeTest, AnImageWithoutTheEntryClass) {
  WriteSigned(Content(), ImageFile(), GetParam().noEntryModule());
  ASSERT_NO_FATAL_FAILURE(Boot());
  if (GetParam().missingIsError) {
    // The reflection host throws for the unknown class and the service lets it through, leaving
    // HotFixMain() null.
    EXPECT_THROW(service->AfterInit(), plat::TypeLoadError);
    EXPECT_EQ(service->HotFixMain(), nullptr);
  } else {
    service->AfterInit();  // a handle without an object: every entry call is skipped
    ASSERT_NE(service->HotFixMain(), nullptr);
    EXPECT_TRUE(service->HotFixMain()->Object().IsNull());
  }
  // Both outcomes, a null handle and one without an object, must leave Update and Shut harmless.
  service->Update();
  service->Shut();
}

// The client's way in: "Plugin.xml" names the service class, the framework entry runs it.
class TestEntry : public Tavorine::GameApp {
  PLAT_COMPONENT(TestEntry, Tavorine::GameApp, "HotfixServiceTest.TestEntry")

 public:
  TestEntry() = default;
  TestEntry(const TestEntry&) = delete;
};

// Boots the framework from a scene and a scrambled "Plugin.xml", so here the service is created by
// its class name and driven by the player loop, not by the test.
class FromPluginXmlTest : public ServiceTest {
 protected:
  void TearDown() override {
    // The loop goes first, so that no scene component is left running when the base class takes
    // the framework down.
    plat::PlayerLoop::Reset();
    ServiceTest::TearDown();
  }
  // Copies image and signature unchanged, as both are already in their shipped form. copy_file
  // fails on an existing target, so the content folder must not hold them yet.
  void UseSample(const char* folder) {
    for (std::string name : {"Hotfix.dll.bytes", "Hotfix.dll.bytes.sig"})
      std::filesystem::copy_file(std::filesystem::path(folder) / name, Content() / name);
  }
  void WritePluginXml(std::string_view serviceClass) {
    const std::string xml = R"(<Config App="Client"><Client>
  <Module Name="Tavorine.IAssetService" Class="HotfixServiceTest.ReadyAssets"/>
  <Module Name="Tavorine.IHotFixService" Class=")" + std::string(serviceClass) +
                            R"("/>
</Client></Config>)";
    Bytes b(xml.begin(), xml.end());
    // The configuration is scrambled on disk in the same way as the images.
    Tavorine::FileScrambler::Encrypt(b);
    testsupport::WriteFile(Content() / "Plugin.xml", std::string(b.begin(), b.end()));
  }
  TestEntry* BootEntry() {
    plat::PlayerLoop::Reset();
    // Filled in by the scene callback during the first Step; if it is still null after that, the
    // scene was not loaded and the caller gets null.
    TestEntry* made = nullptr;
    plat::SceneManager::Register("Main", [&made](plat::Scene& s) {
      made = s.CreateGameObject("GameApp")->AddComponent<TestEntry>();
      made->isUsePluginConfig_ = true;
      made->logLevel = plat::LogType::Log;
    });
    plat::SceneManager::LoadScene("Main");
    plat::PlayerLoop::Step(0.02f);  // loads the scene
    if (!made) return nullptr;
    // Image loading needs real time as well as frames, so each step is followed by a 5 ms sleep.
    // At 400 rounds that is about two seconds at most, less when the entry is ready or a load
    // failure is logged.
    for (int i = 0; i < 400 && !made->CanUpdate() && !NotLoadedLogged(console); ++i) {
      plat::PlayerLoop::Step(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return made;
  }
};

TEST_F(FromPluginXmlTest, TheNamedClassRunsTheSampleModuleFrameByFrameUntilQuit) {
  struct Case {
    const char* serviceClass;
    const char* sample;  // the content folder holding that mode's "Hotfix.dll.bytes"
    Tavorine::HotfixMode mode;
    const char* kind;
  } cases[] = {
      {"Tavorine.HotFixService_Interpreter", TAV_SAMPLE_CONTENT, Tavorine::HotfixMode::Interpreter, "Lua"},
      {"Tavorine.HotFixService_Reflect", TAV_SAMPLE_CONTENT_NATIVE, Tavorine::HotfixMode::Reflect, "native"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serviceClass);
    // Each case boots a whole framework, so the one before it has to be gone, and its files with
    // it.
    DropFramework();
    std::filesystem::remove_all(Content());
    std::filesystem::create_directories(Content());
    UseSample(c.sample);
    WritePluginXml(c.serviceClass);
    // A new capture for each case keeps the lines of the previous mode from satisfying this one.
    ConsoleCapture lines;
    TestEntry* entry = BootEntry();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->CanUpdate()) << lines.All();
    auto hot = Tavorine::CoreUtils::hotService();
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(hot->GetHotfixMode(), c.mode);
    EXPECT_TRUE(lines.Has(std::string("Hotfix.Game.Initialize(Tavorine.PluginManager, HotFixService): the ") +
                          c.kind + " module is running"))
        << lines.All();
    // Some frames may already have run while booting, so the loop waits for the line of frame 10
    // and does not count its own steps.
    for (int i = 0; i < 20 && !lines.Has("Hotfix.Game.Update(): frame 10"); ++i) plat::PlayerLoop::Step(0.02f);
    EXPECT_TRUE(lines.Has("Hotfix.Game.Update(): frame 1")) << lines.All();
    EXPECT_TRUE(lines.Has("Hotfix.Game.Update(): frame 10")) << lines.All();
    plat::PlayerLoop::Quit();
    // Quit takes effect in the step after it, which is when the module's Shut runs.
    plat::PlayerLoop::Step(0.02f);
    // The total depends on timing, so only the start of the number is checked: "after 1" matches
    // 10 as well as 11.
    EXPECT_TRUE(lines.Has("Hotfix.Game.Shut(): after 1")) << lines.All();
    EXPECT_EQ(PluginManager::Current(), nullptr);
  }
}

}  // namespace
}  // namespace hotsvc_test
