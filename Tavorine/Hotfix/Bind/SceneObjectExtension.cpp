/*
 * Routes attach, find and detach calls on a scene object to the binder component sitting on that
 * object, and publishes those calls to the module by name. Attaching goes through BinderOf, which
 * may add a binder; finding and removing only look for one and do nothing or return null without
 * it. No state is kept here, so what is attached depends on the object's own components. The two
 * registration blocks at the end expose the same functions, first as statics taking the object,
 * then as methods on it.
 */
#include "Tavorine/Hotfix/Bind/SceneObjectExtension.h"

#include "Platform/Runtime/Errors.h"
#include "Tavorine/Core/Scene/BehaviourBinder.h"
#include "Tavorine/Services/UI/ViewBinder.h"

namespace Tavorine {
namespace {

// Turns the pointer into a reference so callers can go on without further null checks. The op text
// is the calling method's name, giving for example "SceneObjectExtension.GetHotFixComponent: the
// scene object is null".
plat::GameObject& Need(plat::GameObject* obj, const char* op) {
  if (!obj) throw plat::ArgumentNullError(std::string("SceneObjectExtension.") + op + ": the scene object is null");
  return *obj;
}

// Get-or-add: a binder already on the object is reused, so a second attach joins the first one's
// binder instead of stacking another component.
template <class B>
B& BinderOf(plat::GameObject& obj) {
  if (B* b = obj.GetComponent<B>()) return *b;
  return *obj.AddComponent<B>();
}

// Wraps the list as an array value typed by ScenoLikeEntity. A null entry becomes a null value
// rather than being dropped, so length and positions match the list.
plat::Value AsValue(const std::vector<std::shared_ptr<ScenoLikeEntity>>& list) {
  std::vector<plat::Value> items;
  items.reserve(list.size());
  for (const auto& e : list) items.push_back(e ? plat::Value(e) : plat::Value());
  return plat::Value::Array(std::move(items), &ScenoLikeEntity::StaticType());
}

}  // namespace

std::shared_ptr<ScenoLikeEntity> SceneObjectExtension::AddHotFixComponent(plat::GameObject* obj,
                                                                           std::shared_ptr<ScenoLikeEntity> entity) {
  plat::GameObject& o = Need(obj, "AddHotFixComponent");
  // Checked before BinderOf, so a rejected call does not leave a new, empty binder on the object.
  if (!entity) throw plat::ArgumentNullError("SceneObjectExtension.AddHotFixComponent: the entity is null");
  // An object with a ViewBinder has its BehaviourBinder already: the entity lands there.
  BehaviourBinder& binder = BinderOf<BehaviourBinder>(o);
  // Set before hosting, because OnEnable and Start run during the hosting call and may already
  // read the transform. The handle is weak, so the entity does not keep the transform alive.
  entity->transform = plat::MakeWeak(&o.transform());
  return binder.AddHotFixComponent(std::move(entity));
}

void SceneObjectExtension::RemoveHotFixComponent(plat::GameObject* obj, const std::shared_ptr<ScenoLikeEntity>& entity) {
  // Plain lookup, not BinderOf: removing must not add a binder to an object that has none.
  if (BehaviourBinder* b = Need(obj, "RemoveHotFixComponent").GetComponent<BehaviourBinder>())
    b->RemoveHotFixComponent(entity);
}

std::shared_ptr<ScenoLikeEntity> SceneObjectExtension::GetHotFixComponent(plat::GameObject* obj, const plat::Type* type) {
  plat::GameObject& o = Need(obj, "GetHotFixComponent");
  if (!type) throw plat::ArgumentNullError("SceneObjectExtension.GetHotFixComponent: no type given");
  BehaviourBinder* b = o.GetComponent<BehaviourBinder>();
  return b ? b->GetHotFixComponent(*type) : nullptr;
}

// Gives one slot per binder, not per match. With a match on the root, no binder on its child and a
// binder without a match on the grandchild, the result is the match followed by null, so callers
// must test each entry.
std::vector<std::shared_ptr<ScenoLikeEntity>> SceneObjectExtension::GetHotFixComponentInChildren(plat::GameObject* obj,
                                                                                                 const plat::Type* type) {
  plat::GameObject& o = Need(obj, "GetHotFixComponentInChildren");
  if (!type) throw plat::ArgumentNullError("SceneObjectExtension.GetHotFixComponentInChildren: no type given");
  std::vector<std::shared_ptr<ScenoLikeEntity>> out;
  auto visit = [&](const plat::GameObject& g) {
    if (const BehaviourBinder* b = g.GetComponent<BehaviourBinder>()) out.push_back(b->GetHotFixComponent(*type));
    return false;  // the whole tree
  };
  o.VisitTree(false, visit);
  return out;
}

std::shared_ptr<GameView> SceneObjectExtension::AddHotFixViewComponent(plat::GameObject* obj, std::shared_ptr<GameView> view) {
  plat::GameObject& o = Need(obj, "AddHotFixViewComponent");
  if (!view) throw plat::ArgumentNullError("SceneObjectExtension.AddHotFixViewComponent: the view is null");
  // The view is passed on without a move because it is still needed for the bind call and the
  // return value. Hosting comes first, so the view is already in its binder when BindSingleUI
  // runs.
  BinderOf<ViewBinder>(o).AddHotFixViewComponent(view);
  view->BindSingleUI(&o);
  return view;
}

void SceneObjectExtension::RemoveHotFixViewComponent(plat::GameObject* obj, const std::shared_ptr<GameView>& view) {
  if (ViewBinder* b = Need(obj, "RemoveHotFixViewComponent").GetComponent<ViewBinder>()) b->RemoveHotFixViewComponent(view);
}

// Looks only at this object's own ViewBinder; the result is null when there is none, and none is
// added.
std::shared_ptr<GameView> SceneObjectExtension::GetHotFixViewComponent(plat::GameObject* obj, const plat::Type* type) {
  ViewBinder* b = Need(obj, "GetHotFixViewComponent").GetComponent<ViewBinder>();
  return b ? b->GetHotFixViewComponent(type) : nullptr;
}

// The module finds these by the strings given here, so renaming one breaks its callers even though
// the C++ still compiles.
void SceneObjectExtension::Reflect(plat::TypeBuilder<SceneObjectExtension>& t) {
  using S = SceneObjectExtension;
  t.Static("AddHotFixComponent", &S::AddHotFixComponent).Names({"obj", "entity"});
  t.Static("RemoveHotFixComponent", &S::RemoveHotFixComponent).Names({"obj", "entity"});
  t.Static("GetHotFixComponent", &S::GetHotFixComponent).Names({"obj", "type"});
  // Needs a lambda where its neighbours bind directly, since the vector has to pass through
  // AsValue to reach the module as an array.
  t.StaticFn("GetHotFixComponentInChildren",
             [](plat::GameObject* obj, const plat::Type* type) { return AsValue(S::GetHotFixComponentInChildren(obj, type)); })
      .Names({"obj", "type"});
  t.Static("AddHotFixViewComponent", &S::AddHotFixViewComponent).Names({"obj", "view"});
  t.Static("RemoveHotFixViewComponent", &S::RemoveHotFixViewComponent).Names({"obj", "view"});
  t.Static("GetHotFixViewComponent", &S::GetHotFixViewComponent).Names({"obj", "type"});
}

}  // namespace Tavorine

// The same operations as methods of a scene object.
PLAT_EXTEND(plat::GameObject, SceneObjectExtensionMethods, t) {
  using S = Tavorine::SceneObjectExtension;
  // The object arrives as a reference, so the null check on it cannot fire on this path; the
  // checks on the other arguments still apply.
  t.MethodFn("AddHotFixComponent", [](plat::GameObject& o, std::shared_ptr<Tavorine::ScenoLikeEntity> e) {
     return S::AddHotFixComponent(&o, std::move(e));
   }).Names({"entity"});
  t.MethodFn("RemoveHotFixComponent", [](plat::GameObject& o, const std::shared_ptr<Tavorine::ScenoLikeEntity>& e) {
     S::RemoveHotFixComponent(&o, e);
   }).Names({"entity"});
  t.MethodFn("GetHotFixComponent", [](plat::GameObject& o, const plat::Type* type) {
     return S::GetHotFixComponent(&o, type);
   }).Names({"type"});
  t.MethodFn("GetHotFixComponentInChildren", [](plat::GameObject& o, const plat::Type* type) {
     return Tavorine::AsValue(S::GetHotFixComponentInChildren(&o, type));
   }).Names({"type"});
  t.MethodFn("AddHotFixViewComponent", [](plat::GameObject& o, std::shared_ptr<Tavorine::GameView> v) {
     return S::AddHotFixViewComponent(&o, std::move(v));
   }).Names({"view"});
  t.MethodFn("RemoveHotFixViewComponent", [](plat::GameObject& o, const std::shared_ptr<Tavorine::GameView>& v) {
     S::RemoveHotFixViewComponent(&o, v);
   }).Names({"view"});
  t.MethodFn("GetHotFixViewComponent", [](plat::GameObject& o, const plat::Type* type) {
     return S::GetHotFixViewComponent(&o, type);
   }).Names({"type"});
}
