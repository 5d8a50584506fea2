/*
 * Walks every loaded scene and then the scene of kept objects, handing each object to a function
 * pointer with a context. That keeps Runtime out of the header's templates. A visitor that returns
 * true ends the whole walk, not just the current tree.
 */
#include "Platform/Scene/Find.h"

#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {
namespace detail {

bool VisitLoadedObjects(bool includeInactive, bool (*visit)(void* ctx, const GameObject& g), void* ctx) {
  Runtime& rt = Runtime::Get();
  auto fn = [&](const GameObject& g) { return visit(ctx, g); };
  auto inScene = [&](Scene* s) {
    // The kept scene may be null, and a scene that isn't loaded contributes nothing.
    if (!s || !s->isLoaded()) return false;
    for (std::size_t i = 0; i < s->rootCount(); ++i)
      if (s->GetRoot(i)->VisitTree(includeInactive, fn)) return true;
    return false;
  };
  for (auto& s : rt.scenes)
    if (inScene(s.get())) return true;
  return inScene(rt.kept.get());
}

}  // namespace detail

Component* FindObjectOfType(std::string_view typeFullName, bool includeInactive) {
  const Type* type = TypeRegistry::Get().Find(typeFullName);
  if (!type) return nullptr;
  struct Ctx {
    const Type* type;
    Component* found;
  } ctx{type, nullptr};
  detail::VisitLoadedObjects(
      includeInactive,
      [](void* p, const GameObject& g) {
        auto& c = *static_cast<Ctx*>(p);
        // The assignment records the hit and its null test decides whether to stop, so found is
        // null after a walk without a match.
        return (c.found = g.GetComponent(*c.type)) != nullptr;
      },
      &ctx);
  return ctx.found;
}

}  // namespace plat
