#pragma once
// Stand-ins of the framework services the world map calls, for tests.
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Animation/Skeleton.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/UI/Image.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace worldtest {

// An asset service that serves nothing but Destroy (which destroys at once).
class NullAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(NullAssets, Tavorine::Module, "WorldTest.NullAssets")

 public:
  static void Reflect(plat::TypeBuilder<NullAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  void SetOBBPath(std::string_view) override {}
};

// A loaded asset holding one object: a sprite, skeleton data or any other engine object.
struct ObjectAsset : Tavorine::IAsset {
  std::string key;
  std::shared_ptr<plat::EngineObject> object;
  const std::string& assetName() const override { return key; }
  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  void* asset(const std::type_info& t) const override {
    if (!object) return nullptr;
    if (t == typeid(plat::Sprite)) return dynamic_cast<plat::Sprite*>(object.get());
    if (t == typeid(plat::SkeletonDataAsset)) return dynamic_cast<plat::SkeletonDataAsset*>(object.get());
    if (t == typeid(plat::EngineObject)) return object.get();
    return nullptr;
  }
  void Attack(plat::EngineObject*) override {}
  void Release() override {}
  void Retain() override {}
  int Process() override { return 0; }
};

}  // namespace worldtest

#include <vector>

#include "Client/World/WorldUiSeam.h"
#include "Platform/Physics/RaycastHit.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"

namespace worldtest {

// An input service that only keeps the callbacks the camera registers; the test calls them.
class FakeInput : public Tavorine::Module, public Tavorine::IInputManager {
  PLAT_TYPE(FakeInput, Tavorine::Module, "WorldTest.FakeInput")

 public:
  static void Reflect(plat::TypeBuilder<FakeInput>& t) { t.Implements<Tavorine::IInputManager>(); }
  bool touchedUI = false;
  int touchCount = 0;
  Tavorine::TouchEvent began, moved, ended, zoomBegin;
  Tavorine::TouchZoomEvent zoomed;

  bool IsTouchedUI() override { return touchedUI; }
  bool IsTouchUIGiven(const std::vector<plat::Weak<plat::GameObject>>&) override { return false; }
  void SetIgnoreUITouchPanels(const std::vector<std::string>&) override {}
  std::int32_t GetTouchCount() override { return touchCount; }
  void AddTouchEvent(Tavorine::TouchEvent, Tavorine::TouchEvent, Tavorine::TouchEvent) override {}
  void RemoveTouchEvent(Tavorine::TouchEvent, Tavorine::TouchEvent, Tavorine::TouchEvent) override {}
  void AddTouch2DEvent(Tavorine::TouchEvent b, Tavorine::TouchEvent m, Tavorine::TouchEvent e) override {
    began = b, moved = m, ended = e;
  }
  void RemoveTouch2DEvent(Tavorine::TouchEvent b, Tavorine::TouchEvent, Tavorine::TouchEvent) override {
    if (b == began) began = moved = ended = nullptr;
  }
  void SetTouchZoomEvent(Tavorine::TouchEvent b, Tavorine::TouchZoomEvent z) override { zoomBegin = b, zoomed = z; }
  void SetTouch3DEvent(Tavorine::Touch3DEvent, Tavorine::Touch3DEvent, Tavorine::Touch3DEvent,
                       Tavorine::Touch3DEvent) override {}
  std::vector<plat::RaycastHit> RayCashHit3D(int, int, std::int32_t& n) override {
    n = -1;
    return {};
  }
};

// The window and widget answers the camera asks for, set by the test.
class FakeUi : public Client::WorldUiSeam {
 public:
  bool popView = false;
  Client::SelectedButton button;
  bool IsHasPopView() override { return popView; }
  Client::SelectedButton GetSelectedButton() override { return button; }
};

}  // namespace worldtest
