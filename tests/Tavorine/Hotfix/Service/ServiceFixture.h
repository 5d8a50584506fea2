#pragma once
// The hot-fix service in a fresh headless application: content and data folders in a temporary
// directory, preferences in memory, the service and a stand-in asset module in one plug-in,
// images written by the test and signed with the test key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Support/TempDir.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "Tavorine/Hotfix/IHotfixObject.h"
#include "Tavorine/Hotfix/Service/HotFixService.h"

namespace hotsvc_test {

using hotfix_test::Bytes;
using hotfix_test::ConsoleCapture;
using hotfix_test::Key;

// An asset module that completes at once (named by the tests' "Plugin.xml").
class ReadyAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(ReadyAssets, Tavorine::Module, "HotfixServiceTest.ReadyAssets")

 public:
  static void Reflect(plat::TypeBuilder<ReadyAssets>& t) {
    t.Implements<Tavorine::IAssetService>();
    t.Constructor<>();
  }
  void SetOBBPath(std::string_view) override {}
};

// One that completes when the test calls OnInitialized.
class LateAssets : public ReadyAssets {
 public:
  void Init() override {}
};

// A framework class the tests create by descriptor, and one it is not.
class Panel : public plat::Object {
  PLAT_TYPE(Panel, plat::Object, "HotfixServiceTest.Panel")
};
class Other : public plat::Object {
  PLAT_TYPE(Other, plat::Object, "HotfixServiceTest.Other")
};

// One mode of the service with the test modules of that mode. Both modules define
// "HotfixServiceTest.Base" (Name() "base") and "Hotfix.Game" deriving from it (Name() "game",
// static Sum(a, b), Trace() of what its entry methods received); the other defines no entry.
struct Mode {
  const char* name;
  Tavorine::HotfixMode mode;
  std::function<std::shared_ptr<Tavorine::HotFixService>(Tavorine::ImageVerifier)> make;
  std::function<Bytes()> module;
  std::function<Bytes()> noEntryModule;
  bool missingIsError;  // a missing type or method: an error (reflection) or an empty result
};
const Mode& InterpreterMode();
const Mode& ReflectMode();
std::string PrintMode(const ::testing::TestParamInfo<Mode>& info);

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void DropFramework();

  std::filesystem::path Content() const { return dir / "content"; }
  // Where the hot-fix copies of content files go for hot-fix number `n`.
  static std::filesystem::path HotfixFolder(int n);
  // Writes `image` scrambled as `file` in `folder`, and `sig` beside it as "<file>.sig" unless null.
  static void WriteImage(const std::filesystem::path& folder, std::string_view file, const Bytes& image,
                         const Bytes* sig);
  // The same, signed with the test key.
  static void WriteSigned(const std::filesystem::path& folder, std::string_view file, const Bytes& image);

  // Registers `s` with `assets` in one plug-in and runs BeforeInit and Init.
  void Start(std::shared_ptr<Tavorine::HotFixService> s);
  // Drains the main-thread queue until the service completed or logged to `lines` that it did not.
  bool WaitForImage(const ConsoleCapture& lines);
  bool WaitForImage() { return WaitForImage(console); }
  static bool NotLoadedLogged(const ConsoleCapture& lines) { return lines.Has("is not loaded"); }
  // The entry object's record of its calls.
  std::string Trace();

  testsupport::TempDir dir;
  ConsoleCapture console;
  std::shared_ptr<LateAssets> assets = std::make_shared<LateAssets>();
  std::shared_ptr<Tavorine::Plugin> plugin;
  std::shared_ptr<Tavorine::HotFixService> service;

 private:
  plat::LogType filter_ = plat::LogType::Log;
};

// The same in each mode: the mode's image file written by the test.
class ModeTest : public ServiceTest, public ::testing::WithParamInterface<Mode> {
 protected:
  std::string_view ImageFile() const;
  void WriteModule() { WriteSigned(Content(), ImageFile(), GetParam().module()); }
  // The mode's service trusting the test key, started; the image read and loaded.
  void Boot();
};

}  // namespace hotsvc_test
