#pragma once
// Sending an interface event to the handlers on an object:
//   Execute<H>          every active and enabled component of the object that is an H;
//   ExecuteHierarchy<H> the first of the object and its ancestors that has such a handler;
//   GetEventHandler<H>  which object that would be, without sending anything.
// Handlers are gathered before any is called; one that is destroyed or disabled meanwhile is
// skipped. A handler that throws is logged and the others still run.
#include <array>
#include <cstddef>
#include <exception>
#include <vector>

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventHandlers.h"

namespace plat {
namespace detail {

void LogHandlerError(const Component& c, std::exception_ptr e);

// The handlers found on one object; rarely more than a few, so they are kept inline.
class HandlerList {
 public:
  void Add(Component* c) {
    if (n_ < kInline)
      inline_[n_] = MakeWeak(c);
    else
      more_.push_back(MakeWeak(c));
    ++n_;
  }
  std::size_t size() const { return n_; }
  Component* At(std::size_t i) const { return (i < kInline ? inline_[i] : more_[i - kInline]).get(); }

 private:
  static constexpr std::size_t kInline = 8;
  std::array<Weak<Component>, kInline> inline_;
  std::vector<Weak<Component>> more_;
  std::size_t n_ = 0;
};

}  // namespace detail

class ExecuteEvents {
 public:
  template <class H>
  static bool CanHandle(const GameObject& g) {
    for (std::size_t i = 0, n = g.componentCount(); i < n; ++i) {
      Component* c = g.GetComponentAt(i);
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
    }
    return false;
  }

  // True when the object had a handler.
  template <class H>
  static bool Execute(GameObject* target, typename H::Data& data) {
    if (!target || target->IsDestroyed()) return false;
    detail::HandlerList found;
    for (std::size_t i = 0, n = target->componentCount(); i < n; ++i) {
      Component* c = target->GetComponentAt(i);
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c)) found.Add(c);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      Component* c = found.At(i);
      if (!c || !c->isActiveAndEnabled()) continue;
      try {
        H::Send(*dynamic_cast<H*>(c), data);
      } catch (...) {
        detail::LogHandlerError(*c, std::current_exception());
      }
    }
    return found.size() > 0;
  }
  template <class H>
  static bool Execute(const Weak<GameObject>& target, typename H::Data& data) {
    return Execute<H>(target.get(), data);
  }

  // The object that handled it, or null.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* root, typename H::Data& data) {
    for (GameObject* g = root; g; g = Parent(*g))
      if (Execute<H>(g, data)) return g;
    return nullptr;
  }

  template <class H>
  static GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* g = root; g; g = Parent(*g))
      if (!g->IsDestroyed() && CanHandle<H>(*g)) return g;
    return nullptr;
  }

 private:
  static GameObject* Parent(const GameObject& g) {
    Transform* p = g.transform().parent();
    return p ? p->gameObject() : nullptr;
  }
};

}  // namespace plat
