// The input module as the game-rules module calls it by name (Tavorine.IInputManager).
// RayCashHit3D's index out-parameter becomes a second result: hits, index = input:RayCashHit3D(x, y).
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"

namespace Tavorine {
namespace {

// One hit as the module reads it: a table of point, normal, distance and the hit object.
plat::Value HitValue(const plat::RaycastHit& h) {
  std::vector<std::pair<plat::Value, plat::Value>> e;
  e.emplace_back(plat::Value(std::string("point")), plat::Value(h.point));
  e.emplace_back(plat::Value(std::string("normal")), plat::Value(h.normal));
  e.emplace_back(plat::Value(std::string("distance")), plat::Value(h.distance));
  if (plat::GameObject* go = h.gameObject())
    e.emplace_back(plat::Value(std::string("gameObject")), plat::Value(plat::MakeWeak(go)));
  return plat::Value::Map(std::move(e));
}

}  // namespace

PLAT_EXTEND(IInputManager, InputByName, t) {
  t.Implements<IModule>();  // so the lifecycle members are found by this interface's name too
  t.Method("IsTouchedUI", &IInputManager::IsTouchedUI)
      .Method("GetTouchCount", &IInputManager::GetTouchCount)
      .Method("SetIgnoreUITouchPanels", &IInputManager::SetIgnoreUITouchPanels)
      .Names({"panelNames"})
      .Method("AddTouchEvent", &IInputManager::AddTouchEvent)
      .Names({"eventOnToucheBegin", "eventOnToucheMove", "eventOnToucheEnd"})
      .Method("RemoveTouchEvent", &IInputManager::RemoveTouchEvent)
      .Names({"eventOnToucheBegin", "eventOnToucheMove", "eventOnToucheEnd"})
      .Method("AddTouch2DEvent", &IInputManager::AddTouch2DEvent)
      .Names({"eventOnToucheBegin", "eventOnToucheMove", "eventOnToucheEnd"})
      .Method("RemoveTouch2DEvent", &IInputManager::RemoveTouch2DEvent)
      .Names({"eventOnToucheBegin", "eventOnToucheMove", "eventOnToucheEnd"})
      .Method("SetTouchZoomEvent", &IInputManager::SetTouchZoomEvent)
      .Names({"eventOnToucheZoomBegin", "eventOnToucheZoomed"})
      .Method("SetTouch3DEvent", &IInputManager::SetTouch3DEvent)
      .Names({"eventOnTouche3DBegin", "eventOnTouche3D", "eventOnTouche3DEnd", "eventOnTouche3DReleaseOutside"});
  t.MethodFn("RayCashHit3D", [](IInputManager& in, int x, int y) {
     std::int32_t index = -1;
     std::vector<plat::Value> hits;
     for (const plat::RaycastHit& h : in.RayCashHit3D(x, y, index)) hits.push_back(HitValue(h));
     return plat::Value::List({plat::Value::List(std::move(hits)), plat::Value(index)});
   }).Names({"x", "y"}).SpreadsResults();
}

// Called from the implementing class's registration, so this file is linked wherever it is.
bool InputByNameLinked() { return platExtended_InputByName; }

}  // namespace Tavorine
