#pragma once
// Base of every component whose look follows the zoom. It carries ascending LOD-distance
// thresholds (threshold i is the inclusive upper bound of level i), registers with the
// LevelDetailManager once it starts or leaves its pool, and is called through UpdateLod on every
// report of the camera. Overrides test IsLodChanged before doing any work.
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace Client {

class LevelDetailBase : public plat::Behaviour {
  PLAT_COMPONENT(LevelDetailBase, plat::Behaviour, "Client.LevelDetailBase")

 public:
  static void Reflect(plat::TypeBuilder<LevelDetailBase>& t);

  LevelDetailBase() = default;
  LevelDetailBase(const LevelDetailBase& o) : plat::Behaviour(o), m_lod_array(o.m_lod_array) {}

  // Absent (level 0 always) unless set by the scene, the template or the subclass.
  std::optional<std::vector<float>> m_lod_array;
  bool m_has_registered = false;

  // The level-of-detail hook: empty here.
  virtual void UpdateLod() {}

  // Index of the first threshold not below the LOD distance; the last when all are below; -1
  // for an empty array; 0 without one.
  int GetCurrentLodLevel() const;
  // The same for the previous frame's LOD distance (0 without an array).
  int GetPreviousLodLevel() const;
  // Whether a threshold lies between the previous and the current LOD distance (false without
  // an array).
  bool IsLodChanged() const;
  // The rules on a given distance (pure, for tests and subclasses).
  static int LodLevelOf(const std::vector<float>& thresholds, float distance);
  static bool Crossed(const std::vector<float>& thresholds, float previous, float current);

  // Pool messages.
  virtual void OnSpawn();
  virtual void OnDespawn();

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  // "OnSpawn" and "OnDespawn"; a subclass that handles messages calls this for the rest.
  bool OnMessage(std::string_view message) override;

 protected:
  void Register();
  void Unregister();

 private:
};

}  // namespace Client
