#pragma once
// The world map's camera, as far as the interface needs it: the one instance and its camera
// (the world map sets both when it starts; until then there is none).
#include "Platform/Physics/Camera.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace Client {

class WorldCamera : public plat::Behaviour {
  PLAT_COMPONENT(WorldCamera, plat::Behaviour, "Client.WorldCamera")

 public:
  static void Reflect(plat::TypeBuilder<WorldCamera>& t);
  WorldCamera() = default;
  WorldCamera(const WorldCamera& o) : plat::Behaviour(o) {}

  static WorldCamera* Instance() { return instance_.get(); }
  static plat::Weak<WorldCamera> InstanceHandle() { return instance_; }
  plat::Weak<plat::Camera> m_Camera;

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline plat::Weak<WorldCamera> instance_;
};

}  // namespace Client
