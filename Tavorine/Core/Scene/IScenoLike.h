#pragma once
// What a component-like class of the game-rules module implements to be hosted by a
// BehaviourBinder.
#include "Platform/Runtime/Object.h"

namespace Tavorine {

class IScenoLike {
  PLAT_INTERFACE(IScenoLike, "Tavorine.IScenoLike")

 public:
  virtual ~IScenoLike() = default;
  virtual void Start() = 0;
  virtual void Update() = 0;
  virtual void OnEnable() = 0;
  virtual void OnDisable() = 0;
  virtual void LateUpdate() = 0;
  virtual void FixedUpdate() = 0;
  virtual void OnDestroy() = 0;
};

}  // namespace Tavorine
