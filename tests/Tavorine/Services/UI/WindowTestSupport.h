#pragma once
// A headless 800 x 600 Android-like screen (dpi 160), scripted input, an event system, a scene
// "UIRoot" with its layer containers, and one plug-in with a stand-in asset module (templates
// given by the test, loads completing in a later frame) and the window manager, initialised.
// Test views are framework view classes that load their template through ViewBinder::Create and
// write their hooks into one log.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Animation/Animator.h"
#include "Platform/App/Application.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/ScriptedInputSource.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Support/ConsoleCapture.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Services/UI/GameView.h"
#include "Tavorine/Services/UI/UIManager.h"
#include "Tavorine/Services/UI/ViewBinder.h"

namespace uimgr_test {

using Log = std::vector<std::string>;
using Tavorine::UIInfo;
using InfoPtr = std::shared_ptr<UIInfo>;

// A loaded template; the asset is the prefab's root.
class TemplateHandle final : public Tavorine::IAsset {
 public:
  TemplateHandle(std::string name, const plat::GameObject* root) : name_(std::move(name)), root_(root) {}
  const std::string& assetName() const override { return name_; }
  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  void* asset(const std::type_info& t) const override {
    return root_ && t == typeid(plat::GameObject) ? const_cast<plat::GameObject*>(root_) : nullptr;
  }
  void Attack(plat::EngineObject* owner) override { owners.push_back(plat::MakeWeak(owner)); }
  void Release() override { --refs; }
  void Retain() override { ++refs; }
  int Process() override { return 2; }
  std::vector<plat::Weak<plat::EngineObject>> owners;
  int refs = 1;

 private:
  std::string name_;
  const plat::GameObject* root_;
};

// Templates by key; a load completes in the next frame (never inside the call).
class TemplateAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(TemplateAssets, Tavorine::Module, "UIManagerTest.TemplateAssets")

 public:
  static void Reflect(plat::TypeBuilder<TemplateAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  void SetOBBPath(std::string_view) override {}

  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view name, const Tavorine::AssetType& type,
                                                   AssetCallback done) override {
    return LoadAssetAsync(name, type, std::move(done), nullptr);
  }
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view name, const Tavorine::AssetType&, AssetCallback done,
                                                   plat::EngineObject*) override {
    ++loads;
    auto it = templates.find(std::string(name));
    auto h = std::make_shared<TemplateHandle>(std::string(name), it == templates.end() ? nullptr : &it->second.root());
    handles.push_back(h);
    plat::MainThread::Post([h, done] { done(h); });
    return h;
  }
  plat::GameObject* Instantiate(const plat::GameObject& original) override {
    ++copies;
    return Tavorine::IAssetService::Instantiate(original);
  }
  void Destroy(plat::EngineObject* obj) override {
    ++destroys;
    Tavorine::IAssetService::Destroy(obj);
  }

  std::map<std::string, plat::Prefab> templates;
  std::vector<std::shared_ptr<TemplateHandle>> handles;
  int loads = 0, copies = 0, destroys = 0;
};

// A test view: loads Asset() through ViewBinder::Create, writes "<Name>.start" and "<Name>.destroy".
// With `hold` set its load waits until Release().
class TestView : public Tavorine::GameView, public std::enable_shared_from_this<TestView> {
  PLAT_TYPE(TestView, Tavorine::GameView, "UIManagerTest.TestView")

 public:
  static Log* log;
  static bool hold;
  static std::vector<Tavorine::Action> held;
  static void ReleaseHeld() {
    auto h = std::move(held);
    held.clear();
    for (auto& a : h) a();
  }

  virtual std::string Asset() const { return "ui/Test"; }
  void LoadUI(Tavorine::Action done) override {
    auto self = shared_from_this();
    Tavorine::Action go = [self, done] { Tavorine::ViewBinder::Create(self->Asset(), self, done); };
    if (hold) held.push_back(go);
    else go();
  }
  void OnViewStart() override { Note("start"); }
  void OnViewDestroy() override { Note("destroy"); }

 private:
  void Note(const char* what) {
    if (log) log->push_back(GetType().Name() + "." + what);
  }
};

#define UIMGR_TEST_VIEW(Name, AssetKey)                                \
  class Name final : public TestView {                                \
    PLAT_TYPE(Name, TestView, "UIManagerTest." #Name)                  \
                                                                       \
   public:                                                             \
    std::string Asset() const override { return AssetKey; }            \
  };

UIMGR_TEST_VIEW(ShopView, "ui/Shop")
UIMGR_TEST_VIEW(BagView, "ui/Bag")
UIMGR_TEST_VIEW(MailView, "ui/Mail")
UIMGR_TEST_VIEW(TipView, "ui/Tip")
UIMGR_TEST_VIEW(HudView, "ui/Hud")
UIMGR_TEST_VIEW(ChildView, "ui/Child")
UIMGR_TEST_VIEW(MissingView, "ui/Missing")

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The UIRoot in the scene, with all containers but `skip`.
  virtual void MakeRoot(const std::vector<std::string>& skip = {});

  // A template with a rectangle root, a "btn_close" button unless told otherwise, and `extra`
  // called on its root.
  void Template(const std::string& key, std::function<void(plat::GameObject&)> extra = {});
  // A "Close" animator state whose clip calls CloseAnimatorCallback at its end (0.5 s).
  static void AddCloseAnimation(plat::GameObject& root);
  static InfoPtr Record(const plat::Type& view, Tavorine::UILayer layer, Tavorine::UIAddMode add,
                        Tavorine::UICloseMode close = Tavorine::UICloseMode::PopWin,
                        Tavorine::EnumMaskStatus mask = Tavorine::EnumMaskStatus::kNone, std::int32_t id = 0,
                        std::int32_t group = 0);
  template <class V>
  static InfoPtr Record(Tavorine::UILayer layer, Tavorine::UIAddMode add,
                        Tavorine::UICloseMode close = Tavorine::UICloseMode::PopWin,
                        Tavorine::EnumMaskStatus mask = Tavorine::EnumMaskStatus::kNone, std::int32_t id = 0,
                        std::int32_t group = 0) {
    return Record(V::StaticType(), layer, add, close, mask, id, group);
  }

  // Frames: the loop (loads complete, events), then the plug-ins' pass (the manager's Update).
  void Step(int frames = 1);
  // Shows and runs frames until the callback ran (or 5 frames passed); true when it ran.
  bool Open(const InfoPtr& info, plat::Value data = {});
  void Click(plat::Vector2 p);
  void Back();

  plat::GameObject* Container(Tavorine::UILayer layer) const;
  // Names of the children of a container, in sibling order.
  std::vector<std::string> Children(Tavorine::UILayer layer) const;
  int Logged(plat::LogType t, std::string_view part) const { return console_->Count(t, part); }
  int Logged(std::string_view part) const;

  plat::ScriptedInputSource* script = nullptr;
  std::shared_ptr<TemplateAssets> assets;
  std::shared_ptr<Tavorine::UIManager> ui;
  std::shared_ptr<Tavorine::Plugin> plugin;
  plat::GameObject* root = nullptr;
  Log log;

 private:
  std::optional<testsupport::ConsoleCapture> console_;
};

}  // namespace uimgr_test
