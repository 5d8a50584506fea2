/*
 * Puts the framework into a known state for each service test and boots a service over image files
 * written to a test folder. SetUp configures the application, DropFramework removes any earlier
 * plugin manager, and TearDown undoes both. A test writes scrambled images, calls Start to
 * register and initialise the modules, lets the asset module complete, and then waits until the
 * image is loaded or refused. The two Mode tables hold what differs between interpreter and
 * reflection, so one test body can run in both.
 */
#include "ServiceFixture.h"

#include "Platform/App/Application.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Support/DrainUntil.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Core/Version/VersionUtil.h"
#include "Tavorine/Hotfix/Service/HotFixService_Interpreter.h"
#include "Tavorine/Hotfix/Service/HotFixService_Reflect.h"

namespace hotsvc_test {

namespace {

// The test module for the interpreter. The entry appends each call to a string, so after
// Initialize and one Update the trace reads "Initialize(...);Update;". Name is defined in both
// classes to tell a parent call from a normal one.
constexpr std::string_view kLuaModule = R"lua(
local Base = class("HotfixServiceTest.Base")
function Base:Name() return "base" end

local Game = class("Hotfix.Game", Base)
function Game:ctor() self.trace = "" end
function Game:Initialize(manager, name)
  self.trace = self.trace .. "Initialize(" .. tostring(manager) .. "," .. name .. ");"
end
function Game:Update() self.trace = self.trace .. "Update;" end
function Game:Shut() self.trace = self.trace .. "Shut;" end
function Game:Trace() return self.trace end
function Game:Name() return "game" end
function Game.static.Sum(a, b) return a + b end
)lua";

// A valid module that loads but lacks "Hotfix.Game"; its one type lets a test recognise it.
constexpr std::string_view kLuaNoEntry = R"lua(
local Stray = class("HotfixServiceNoEntry.Stray")
)lua";

// Hides the concrete service class behind one function type, so that both modes fit the same Mode
// struct.
template <class S>
std::function<std::shared_ptr<Tavorine::HotFixService>(Tavorine::ImageVerifier)> Make() {
  return [](Tavorine::ImageVerifier v) { return std::make_shared<S>(std::move(v)); };
}

}  // namespace

const Mode& InterpreterMode() {
  // The images are functions, so they are produced when a test asks for them. The last value is
  // missingIsError.
  static const Mode m{"Interpreter", Tavorine::HotfixMode::Interpreter, Make<Tavorine::HotFixService_Interpreter>(),
                      [] { return hotfix_test::ToBytes(kLuaModule); },
                      [] { return hotfix_test::ToBytes(kLuaNoEntry); }, false};
  return m;
}

const Mode& ReflectMode() {
  // The native images are built beforehand and read from disk; a missing name is an error in this
  // mode.
  static const Mode m{"Reflect", Tavorine::HotfixMode::Reflect, Make<Tavorine::HotFixService_Reflect>(),
                      [] { return hotfix_test::ReadBinary(TAV_TEST_MODULE_ServiceModule); },
                      [] { return hotfix_test::ReadBinary(TAV_TEST_MODULE_NoEntryModule); }, true};
  return m;
}

std::string PrintMode(const ::testing::TestParamInfo<Mode>& info) { return info.param.name; }

void ServiceTest::SetUp() {
  plat::AppSettings s;
  s.contentPath = Content().string();
  s.persistentDataPath = (dir / "data").string();
  s.cachePath = (dir / "cache").string();
  s.version = "1.2.3";
  plat::Application::Configure(s);
  plat::PlayerPrefs::SetStore(std::make_shared<plat::MemoryPreferenceStore>());
  plat::MainThread::Bind();
  // The console filter is global, so its old value is kept and put back in TearDown.
  filter_ = plat::Console::Filter();
  plat::Console::SetFilter(plat::LogType::Log);  // the tests read the service's lines
  std::filesystem::create_directories(Content());
  DropFramework();
}

void ServiceTest::TearDown() {
  // First, because shutting the modules down may still need the settings, the preferences and the
  // main thread that the next lines take away.
  DropFramework();
  plat::MainThread::Clear();
  plat::PlayerPrefs::SetStore(nullptr);
  plat::Application::Reset();
  plat::Console::SetFilter(filter_);
}

void ServiceTest::DropFramework() {
  // Current() can be null, as after a quit, and then there is no manager to shut.
  if (auto m = Tavorine::PluginManager::Current()) {
    // Some tests leave a module whose Shut throws. The error is dropped here so that ClearCore
    // still runs and the next test starts clean.
    try {
      m->Shut();
    } catch (...) {
    }
  }
  Tavorine::CoreUtils::ClearCore();
}

std::filesystem::path ServiceTest::HotfixFolder(int n) {
  return Tavorine::VersionUtil::HotfixRuntimePath(Tavorine::VersionUtil::Current(), n);
}

// Takes the plain image and scrambles a copy, leaving the caller's bytes fit for signing or
// comparing. The signature is written as it is, and a null one means that no ".sig" file is made.
void ServiceTest::WriteImage(const std::filesystem::path& folder, std::string_view file, const Bytes& image,
                             const Bytes* sig) {
  Bytes scrambled = image;
  Tavorine::FileScrambler::Encrypt(scrambled);
  const std::string name(file);
  testsupport::WriteFile(folder / name, std::string(scrambled.begin(), scrambled.end()));
  if (sig) testsupport::WriteFile(folder / (name + ".sig"), std::string(sig->begin(), sig->end()));
}

void ServiceTest::WriteSigned(const std::filesystem::path& folder, std::string_view file, const Bytes& image) {
  // Signed before scrambling, to match a host that checks the unscrambled image.
  const Bytes sig = Key().Sign(image);
  WriteImage(folder, file, image, &sig);
}

// Both modules are registered before Init, since the service's Init fails without an asset module.
// Start returns with the image still unread: the test decides when the assets complete.
void ServiceTest::Start(std::shared_ptr<Tavorine::HotFixService> s) {
  service = std::move(s);
  auto pm = Tavorine::PluginManager::Instance();
  plugin = std::make_shared<Tavorine::Plugin>("HotfixServiceTest");
  pm->Registered(plugin);
  plugin->AddModule<Tavorine::IAssetService>(assets);
  plugin->AddModule<Tavorine::IHotFixService>(service);
  pm->BeforeInit();
  pm->Init();
}

bool ServiceTest::WaitForImage(const ConsoleCapture& lines) {
  // True means only that loading has ended, well or badly; false means that time ran out.
  return testsupport::DrainUntil([&] { return service->Initialized() || NotLoadedLogged(lines); });
}

std::string ServiceTest::Trace() {
  // A marker instead of a null access, so a failed comparison says plainly that no entry was
  // created.
  if (!service->HotFixMain()) return "<no entry>";
  return service->HotFixMain()->Invoke("Trace", plat::ArgList::Empty()).ToString();
}

std::string_view ModeTest::ImageFile() const {
  return Tavorine::HotFixService::kImageFile;
}

// The path for images that must load. Tests that expect a refusal take the same steps themselves,
// without the last assertion.
void ModeTest::Boot() {
  Start(GetParam().make(Key().Verifier()));
  assets->OnInitialized();
  ASSERT_TRUE(WaitForImage());
  ASSERT_TRUE(service->Initialized()) << console.All();
}

// Covers the ModeTest cases of the other test files too, as gtest joins them by suite name. A
// fixture derived from ModeTest is a suite of its own and needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(BothModes, ModeTest, ::testing::Values(InterpreterMode(), ReflectMode()), PrintMode);

}  // namespace hotsvc_test
