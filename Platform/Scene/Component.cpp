/*
 * Connects a component to its owner and to the frame runtime. Name, transform and messages are
 * forwarded to the owning game object, while enabling, routines and teardown go to Runtime and
 * delayed calls go to Timers, tagged with the method name. Work that needs an owner checks owner_
 * first, because a component can exist before it is attached.
 */
#include "Platform/Scene/Component.h"

#include <stdexcept>

#include "Platform/Base/Console.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/Timers.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

using detail::Runtime;

Component::Component() = default;

// Only the name, hook mask and enabled flag carry over. Owner, slots, routine count and the awoken
// and started flags keep their defaults, so a clone of a running component begins its lifecycle
// afresh.
Component::Component(const Component& o) : EngineObject(o), hooks_(o.hooks_), enabled_(o.enabled_) {}

// Normally already unhooked by its teardown; this covers objects freed without one (prefabs, reset).
Component::~Component() {
  // A slot of -1 means the component is in no list for that hook. With all five at -1 and no live
  // routine there is nothing to undo, and the destructor returns without touching Runtime.
  bool hooked = routines_ != 0;
  for (auto s : slots_) hooked = hooked || s != -1;
  if (!hooked) return;
  Runtime& rt = Runtime::Get();
  rt.Leave(*this);
  if (routines_) rt.routines.StopAll(this);
}

Transform* Component::transform() const { return owner_ ? &owner_->transform() : nullptr; }

const std::string& Component::name() const { return owner_ ? owner_->name() : EngineObject::name(); }

void Component::SetName(std::string name) {
  if (owner_)
    owner_->SetName(std::move(name));
  else
    EngineObject::SetName(std::move(name));
}

void Component::SetEnabledFlag(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an owner only the flag changes; the Refresh in GameObject::Attach runs later with it
  // in place.
  if (owner_) Runtime::Get().Refresh(*this);
}

bool Component::SendMessage(std::string_view message, bool requireReceiver) const {
  return owner_ && owner_->SendMessage(message, requireReceiver);
}

RoutineId Component::StartRoutine(Routine routine) {
  if (IsDestroyed() || !owner_ || !owner_->Live()) {
    Console::Error("Routine couldn't be started because the game object '" + name() + "' is inactive or destroyed");
    return 0;
  }
  return Runtime::Get().routines.Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Runtime::Get().routines.Stop(id, this); }

void Component::StopAllRoutines() { Runtime::Get().routines.StopAll(this); }

void Component::Invoke(std::string method, float delay) {
  if (IsDestroyed()) return;
  // The lambda needs its own copy of the name, since the next line moves the original into the
  // timer as its tag.
  auto call = [this, m = method] { OnMessage(m); };
  Timers::AfterTagged(delay, 0.0f, std::move(call), Handle(), std::move(method));
}

void Component::InvokeRepeating(std::string method, float delay, float rate) {
  if (IsDestroyed()) return;
  // Written as a negation so that NaN is refused along with zero and negative rates. Invoke passes
  // 0 as the rate for a call that doesn't repeat.
  if (!(rate > 0.0f)) {
    Console::Error("InvokeRepeating '" + method + "': the repeat rate must be positive");
    return;
  }
  auto call = [this, m = method] { OnMessage(m); };
  Timers::AfterTagged(delay, rate, std::move(call), Handle(), std::move(method));
}

void Component::CancelInvoke() { Timers::CancelTagged(this, {}); }
void Component::CancelInvoke(std::string_view method) {
  // An empty name does nothing here, because an empty tag is what the overload without arguments
  // passes to cancel them all.
  if (!method.empty()) Timers::CancelTagged(this, method);
}
bool Component::IsInvoking(std::string_view method) const { return !method.empty() && Timers::HasTagged(this, method); }
bool Component::IsInvoking() const { return Timers::HasTagged(this, {}); }

std::unique_ptr<Component> Component::CloneComponent() const {
  throw std::logic_error("component type " + GetType().FullName() +
                         " cannot be cloned: declare it with PLAT_COMPONENT");
}

void Component::RequestDestroy(bool immediate) {
  if (owner_ && owner_->transform_ == this) {
    Console::Error("Destroying the transform of '" + name() + "' is not allowed; destroy the game object instead");
    return;
  }
  Runtime& rt = Runtime::Get();
  // Marked before any teardown, whether that runs now or from the deferred list. An unattached
  // component needs no more than the mark, as it has no object to be removed from.
  rt.MarkComponent(*this);
  if (!owner_) return;
  if (immediate || !owner_->scene_)
    rt.TearDown(*this);
  else
    rt.deferred.push_back(this);
}

void Component::RequestTearDown() { Runtime::Get().TearDown(*this); }

}  // namespace plat
