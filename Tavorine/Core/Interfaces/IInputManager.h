#pragma once
// The input module: once a frame it turns the touches and the primary pointer into callbacks
// (every press; presses that began on the world behind the interface; two-finger zoom; picking
// of 3D objects) and says whether the pointer is on the interface. Points are whole screen
// pixels from the bottom-left corner. Main thread only. Include "Platform/Physics/RaycastHit.h"
// to use the result of RayCashHit3D.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Runtime/Delegate.h"
#include "Tavorine/Core/Plugin/IModule.h"

namespace plat {
class GameObject;
struct RaycastHit;
}  // namespace plat

namespace Tavorine {

// (x, y)
using TouchEvent = plat::Delegate<void(int, int)>;
// (centre x, centre y, start distance of the fingers / their distance at the previous step)
using TouchZoomEvent = plat::Delegate<void(int, int, float)>;
// (x, y, name of the picked object's parent, name of its collider)
using Touch3DEvent = plat::Delegate<void(int, int, const std::string&, const std::string&)>;

class IInputManager : public virtual IModule {
  PLAT_INTERFACE(IInputManager, "Tavorine.IInputManager")

 public:
  // Whether the pointer counts as being on the interface (blocking panels and ignored panels
  // decide; see InputManager).
  virtual bool IsTouchedUI() = 0;
  // Whether one of `objects` is among the interface objects under the pointer.
  virtual bool IsTouchUIGiven(const std::vector<plat::Weak<plat::GameObject>>& objects) = 0;
  // Panels (by object name) whose interface does not count as interface; replaces the set.
  virtual void SetIgnoreUITouchPanels(const std::vector<std::string>& panelNames) = 0;
  // Fingers on the screen now (0 for mouse input).
  virtual std::int32_t GetTouchCount() = 0;

  // Every press: begin, move, end. Added in order; Remove takes out the last equal entry of each.
  virtual void AddTouchEvent(TouchEvent eventOnToucheBegin, TouchEvent eventOnToucheMove,
                             TouchEvent eventOnToucheEnd) = 0;
  virtual void RemoveTouchEvent(TouchEvent eventOnToucheBegin, TouchEvent eventOnToucheMove,
                                TouchEvent eventOnToucheEnd) = 0;
  // Presses that began on the world (the background catcher got them).
  virtual void AddTouch2DEvent(TouchEvent eventOnToucheBegin, TouchEvent eventOnToucheMove,
                               TouchEvent eventOnToucheEnd) = 0;
  virtual void RemoveTouch2DEvent(TouchEvent eventOnToucheBegin, TouchEvent eventOnToucheMove,
                                  TouchEvent eventOnToucheEnd) = 0;
  // Replace the callbacks (an empty one clears its slot).
  virtual void SetTouchZoomEvent(TouchEvent eventOnToucheZoomBegin, TouchZoomEvent eventOnToucheZoomed) = 0;
  virtual void SetTouch3DEvent(Touch3DEvent eventOnTouche3DBegin, Touch3DEvent eventOnTouche3D,
                               Touch3DEvent eventOnTouche3DEnd, Touch3DEvent eventOnTouche3DReleaseOutside) = 0;

  // Every hit of the main camera's ray through (x, y) on the layer "RaycastCollider";
  // nIndex: the hit whose object stands highest (greatest world y, the first of equal ones),
  // -1 without hits. No main camera: no hits.
  virtual std::vector<plat::RaycastHit> RayCashHit3D(int x, int y, std::int32_t& nIndex) = 0;
};

}  // namespace Tavorine
