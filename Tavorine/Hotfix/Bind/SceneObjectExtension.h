#pragma once
// How the game-rules module attaches, finds and detaches its component-like objects
// (ScenoLikeEntity) and window views (GameView) on scene objects: through the hosting components
// BehaviourBinder and ViewBinder, added on demand. Stateless; the binders own what they host.
// The module calls these by name, as statics (SceneObjectExtension.AddHotFixComponent(obj, e))
// or as methods of the scene object (obj:AddHotFixComponent(e)).
//
// A lookup by type compares each hosted object's text form, cut after its last '.' (unless that
// '.' comes first), with the type's simple name, in hosting order: a module object is found by
// its module class's simple name unless the class gives another text form.
#include <memory>
#include <vector>

#include "Platform/Runtime/Object.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Core/Scene/ScenoLikeEntity.h"
#include "Tavorine/Services/UI/GameView.h"

namespace Tavorine {

class SceneObjectExtension {
  PLAT_STATIC_TYPE(SceneObjectExtension, "Tavorine.SceneObjectExtension")

 public:
  static void Reflect(plat::TypeBuilder<SceneObjectExtension>& t);

  // Adds a BehaviourBinder when the object has none, sets the entity's transform to the
  // object's, then hosts it (OnEnable, Start) and returns it. A null object or entity raises
  // plat::ArgumentNullError before anything changes.
  static std::shared_ptr<ScenoLikeEntity> AddHotFixComponent(plat::GameObject* obj, std::shared_ptr<ScenoLikeEntity> entity);
  // Nothing when the object has no binder or the binder does not host the entity.
  static void RemoveHotFixComponent(plat::GameObject* obj, const std::shared_ptr<ScenoLikeEntity>& entity);
  static std::shared_ptr<ScenoLikeEntity> GetHotFixComponent(plat::GameObject* obj, const plat::Type* type);
  // One entry (null when it hosts no match) per active object with a binder, the object first,
  // in hierarchy order; inactive objects and everything under them are skipped.
  static std::vector<std::shared_ptr<ScenoLikeEntity>> GetHotFixComponentInChildren(plat::GameObject* obj,
                                                                                    const plat::Type* type);
  // Adds a ViewBinder when the object has none, hosts the view, then calls its BindSingleUI with
  // the object; returns the view.
  static std::shared_ptr<GameView> AddHotFixViewComponent(plat::GameObject* obj, std::shared_ptr<GameView> view);
  // Calls no hook.
  static void RemoveHotFixViewComponent(plat::GameObject* obj, const std::shared_ptr<GameView>& view);
  static std::shared_ptr<GameView> GetHotFixViewComponent(plat::GameObject* obj, const plat::Type* type);
};

}  // namespace Tavorine
