#pragma once
// The level-of-detail hub of the world map: holds the LOD distance (the world camera's dxf as last
// reported) and its value at the end of the previous frame, and calls every registered
// level-of-detail component on each report. Main thread only.
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Tavorine/Core/Scene/ScenoSingleton.h"

namespace plat {
class Camera;
}

namespace Client {

class LevelDetailBase;

class LevelDetailManager final : public Tavorine::ScenoSingleton<LevelDetailManager> {
  PLAT_COMPONENT(LevelDetailManager, Tavorine::ScenoSingleton<LevelDetailManager>, "Client.LevelDetailManager")

 public:
  static void Reflect(plat::TypeBuilder<LevelDetailManager>& t);

  LevelDetailManager() = default;
  LevelDetailManager(const LevelDetailManager&) = delete;

  // LOD distance := the camera's vertical field of view x dist, then Dispath. A missing camera or
  // a distance that is no finite number is logged and changes nothing.
  void UpdateLodDistance(const plat::Camera* camera, float dist);
  // Calls every handler in list order, re-reading the length before each step: a handler added
  // during the pass is called in it; one that removes itself makes the next one wait for the next
  // report (the entries shift down).
  void Dispath();
  // By component identity: a second add of the same component changes nothing.
  void AddHandler(LevelDetailBase* handler);
  void RemoveHandler(LevelDetailBase* handler);
  float GetLodDistance() const { return m_lod_Distance; }
  float GetPreviousLodDistance() const { return m_previous_lod_Distance; }
  std::size_t HandlerCount() const { return _handlers.size(); }
  // Previous := current, for the manager of the scene (if there is one). Runs late in every
  // frame; the module may call it too.
  static void CommitLodDistance();

  void LateUpdate() override { Commit(); }

 private:
  void Commit() { m_previous_lod_Distance = m_lod_Distance; }

  std::vector<plat::Weak<LevelDetailBase>> _handlers;
  float m_previous_lod_Distance = 0.0f;
  float m_lod_Distance = 0.0f;
};

}  // namespace Client
