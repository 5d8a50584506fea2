#pragma once
// The scene component that hosts any number of ScenoLikeEntity objects and passes them the
// engine's frame, fixed-step and late-frame calls. Each pass first runs its callback, then the
// entities hosted when it began, in the order they were added (an entity added during a pass
// joins in the next one; one removed is not called after its removal). The hooks are virtual:
// subclasses extend them and call the base.
#include <memory>
#include <vector>

#include "Platform/Runtime/Delegate.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Tavorine/Core/Scene/ScenoLikeEntity.h"

namespace Tavorine {

class BehaviourBinder : public plat::Behaviour {
  PLAT_COMPONENT(BehaviourBinder, plat::Behaviour, "Tavorine.BehaviourBinder")

 public:
  static void Reflect(plat::TypeBuilder<BehaviourBinder>& t);

  BehaviourBinder() = default;
  // A clone starts with no entities and no callbacks.
  BehaviourBinder(const BehaviourBinder& o) : plat::Behaviour(o) {}

  plat::Delegate<void()> updateCallback;
  plat::Delegate<void()> fixedUpdateCallback;
  plat::Delegate<void()> lateUpdateCallback;

  // Appends the entity, calls its OnEnable then its Start, and returns it. A null entity raises
  // plat::ArgumentNullError.
  std::shared_ptr<ScenoLikeEntity> AddHotFixComponent(std::shared_ptr<ScenoLikeEntity> tmp);
  // The first entity whose text form, cut after its last dot (unless that dot comes first),
  // equals the type's simple name; null when none does.
  std::shared_ptr<ScenoLikeEntity> GetHotFixComponent(const plat::Type& type) const;
  template <class T>
  std::shared_ptr<ScenoLikeEntity> GetHotFixComponent() const {
    return GetHotFixComponent(T::StaticType());
  }
  // Removes the first occurrence and calls its OnDestroy; nothing when it is not hosted.
  void RemoveHotFixComponent(const std::shared_ptr<ScenoLikeEntity>& entity);

  std::size_t HostedCount() const;

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  // Drops the entities without calling their OnDestroy.
  void OnDestroy() override;
  void OnBecameVisible() override {}
  void OnBecameInvisible() override {}

 private:
  void Pass(const plat::Delegate<void()>& callback, void (IScenoLike::*hook)());

  // Removal during a pass leaves a hole that is closed when the outermost pass ends, so a pass
  // neither skips nor repeats anyone and allocates nothing.
  std::vector<std::shared_ptr<ScenoLikeEntity>> hotfixComps_;
  int passDepth_ = 0;
  bool holes_ = false;
};

}  // namespace Tavorine
