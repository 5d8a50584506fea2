// What the game-rules module reaches by name: the manager, the locator and the hosting types.
#include <zip.h>

#include <gmock/gmock.h>

#include "AppFixture.h"
#include "Platform/Runtime/Runtime.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Plugin.h"

namespace coretest {
namespace {

using plat::Value;

// A smallest possible asset service. Deriving from Module as well lets a plug-in host it, while
// the interface is the type under which the test asks for it back.
class ReflAssets : public Tavorine::Module, public Tavorine::IAssetService {
 public:
  void SetOBBPath(std::string_view) override {}
};

const plat::Type& T(std::string_view name) { return plat::TypeRegistry::Get().Require(name); }
// Calls a method by name. An empty self Value is passed for static methods such as CoreUtils' or
// PluginManager's Instance, an object's Value for the others.
Value Call(const plat::Type& t, const Value& self, std::string_view name, std::vector<Value> args = {}) {
  return t.Call(self, name, args);
}

using ModuleReflection = AppTest;

TEST_F(ModuleReflection, ManagerAndLocatorByName) {
  auto plugin = std::make_shared<Tavorine::Plugin>("P");
  Tavorine::PluginManager::Instance()->Registered(plugin);
  auto assets = std::make_shared<ReflAssets>();
  const Value pluginValue{std::shared_ptr<plat::Object>(plugin)};
  // The module goes in as a pointer to its concrete class and is read back below as a pointer to
  // the interface, so the reflected calls have to convert between the two.
  Call(T("Tavorine.Plugin"), pluginValue, "AddModule", {Value(std::string("Tavorine.IAssetService")), Value(assets)});

  const Value pm = Call(T("Tavorine.PluginManager"), Value(), "Instance");
  const Value found = Call(T("Tavorine.PluginManager"), pm, "FindModule", {Value(std::string("Tavorine.IAssetService"))});
  EXPECT_EQ(found.As<std::shared_ptr<Tavorine::IAssetService>>(), assets);

  const plat::Type& cu = T("Tavorine.CoreUtils");
  EXPECT_EQ(Call(cu, Value(), "assetService").As<std::shared_ptr<Tavorine::IAssetService>>(), assets);
  Call(cu, Value(), "ClearCore");
  Call(cu, Value(), "SetGraphicLevel", {Value(2)});
  // The integer 2 passed by name arrives as the enum's MEDIUM, and the reflected getter gives the
  // same level back as a plain int.
  EXPECT_EQ(Tavorine::CoreUtils::GetGraphicLevel(), Tavorine::CoreUtils::GraphicLevel::MEDIUM);
  EXPECT_EQ(Call(cu, Value(), "GetGraphicLevel").As<int>(), 2);
  EXPECT_EQ(Call(cu, Value(), "getScreenScale").As<float>(), 1.0f);
  // A file that does not exist gives an empty string, not an error.
  EXPECT_EQ(Call(cu, Value(), "GetFileMd5", {Value((dir / "none").string())}).As<std::string>(), "");
  Call(cu, Value(), "SetGraphicLevel", {Value(3)});
}

TEST_F(ModuleReflection, ModuleFormOfUnzipCallsBackOnTheMainThread) {
  const std::string zipPath = (dir / "a.zip").string();
  int err = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  static const char kData[] = "hello";
  // The length 5 leaves out the terminating zero. The last argument 0 keeps libzip from freeing
  // the buffer, which must stay valid until zip_close reads it.
  zip_file_add(z, "f.txt", zip_source_buffer(z, kData, 5, 0), ZIP_FL_ENC_UTF_8);
  ASSERT_EQ(zip_close(z), 0);

  std::vector<std::string> calls;
  bool allOnMain = true;
  // Every callback goes through here, so one call on another thread is enough to turn allOnMain
  // false for good.
  auto note = [&](std::string s) {
    allOnMain = allOnMain && plat::MainThread::IsMainThread();
    calls.push_back(std::move(s));
  };
  plat::Delegate<void()> onError = [&] { note("error"); };
  plat::Delegate<void(std::int64_t)> onCount = [&](std::int64_t n) { note("count " + std::to_string(n)); };
  plat::Delegate<void(std::int64_t, std::int64_t, std::string)> onProgress =
      [&](std::int64_t d, std::int64_t t, std::string p) {
        // Only the file name is kept, because the path depends on the test's folder. Without a
        // slash, rfind gives npos, npos + 1 wraps to 0 and the whole text stays.
        note("progress " + std::to_string(d) + "/" + std::to_string(t) + " " + p.substr(p.rfind('/') + 1));
      };
  const plat::Type& cu = T("Tavorine.CoreUtils");
  Call(cu, Value(), "unZipFileAsync",
       {Value(zipPath), Value((dir / "out").string()), Value(onError), Value(onCount), Value(onProgress)});
  // Waits for both the count and the progress call before the failing run starts; otherwise the
  // order checked at the end would not be fixed.
  EXPECT_TRUE(DrainUntil([&] { return calls.size() == 2; }));
  Call(cu, Value(), "unZipFileAsync",
       {Value((dir / "missing.zip").string()), Value((dir / "out").string()), Value(onError), Value(onCount),
        Value(onProgress)});
  EXPECT_TRUE(DrainUntil([&] { return calls.size() == 3; }));
  EXPECT_THAT(calls, ::testing::ElementsAre("count 1", "progress 1/1 f.txt", "error"));
  EXPECT_TRUE(allOnMain);
}

}  // namespace
}  // namespace coretest
