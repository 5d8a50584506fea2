#pragma once
// The scene object that parked instances live under. It becomes the pools' holder when its
// scene starts; when it is destroyed every pool is emptied and forgotten.
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace Tavorine {

class ObjectPoolHandler : public plat::Behaviour {
  PLAT_COMPONENT(ObjectPoolHandler, plat::Behaviour, "Tavorine.ObjectPoolHandler")

 public:
  ObjectPoolHandler() = default;
  ObjectPoolHandler(const ObjectPoolHandler&) = default;

  void Start() override;
  void OnDestroy() override;
};

}  // namespace Tavorine
