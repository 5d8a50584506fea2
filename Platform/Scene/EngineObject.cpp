/*
 * Routes destruction to the object's own overrides: a live object gets RequestDestroy, and
 * DestroyImmediate on one already marked goes on to RequestTearDown.
 */
#include "Platform/Scene/EngineObject.h"

#include "Platform/Scene/Time.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

EngineObject::~EngineObject() = default;

std::string EngineObject::ToString() const {
  if (IsDestroyed()) return "null";
  return name() + " (" + GetType().FullName() + ")";
}

void EngineObject::RequestDestroy(bool /*immediate*/) { EndLifetime(); }

void EngineObject::Destroy(EngineObject* obj, float delaySeconds) {
  if (!obj || obj->IsDestroyed()) return;
  if (delaySeconds > 0.0f) {  // NaN and negative delays mean now
    // The lifetime isn't ended here, so the object runs on until the delay is over. The queue
    // holds a handle, which tests empty if something destroys the object sooner.
    detail::Runtime::Get().delayed.push_back({obj->Handle(), Time::timeAsDouble() + delaySeconds});
    return;
  }
  obj->RequestDestroy(false);
}

void EngineObject::DestroyImmediate(EngineObject* obj) {
  if (!obj) return;
  if (!obj->IsDestroyed())
    obj->RequestDestroy(true);
  else
    obj->RequestTearDown();
}

}  // namespace plat
