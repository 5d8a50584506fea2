/*
 * Turns the manager's current and previous camera distances into levels each time they are asked
 * for, so no level is stored here. Start and the pool's spawn message both register; despawn and
 * destruction undo it. Without a manager the distance counts as 0 and no change is reported.
 */
#include "Client/World/LevelDetailBase.h"

#include "Client/World/ClientUtils.h"
#include "Client/World/LevelDetailManager.h"
#include "Tavorine/Core/CoreUtils.h"

namespace Client {

void LevelDetailBase::Reflect(plat::TypeBuilder<LevelDetailBase>& t) {
  t.Method("UpdateLod", &LevelDetailBase::UpdateLod)
      .Method("GetCurrentLodLevel", &LevelDetailBase::GetCurrentLodLevel)
      .Method("GetPreviousLodLevel", &LevelDetailBase::GetPreviousLodLevel)
      .Method("IsLodChanged", &LevelDetailBase::IsLodChanged)
      .Field("m_has_registered", &LevelDetailBase::m_has_registered);
}

// With thresholds 10, 20 and 30, a distance of 10 gives level 0, 10.5 gives 1, and 50 gives 2.
int LevelDetailBase::LodLevelOf(const std::vector<float>& thresholds, float distance) {
  const int n = static_cast<int>(thresholds.size());
  for (int i = 0; i < n; ++i)
    if (distance <= thresholds[static_cast<std::size_t>(i)]) return i;
  return n - 1;
}

// Uses the same inclusive bound as LodLevelOf. Crossing the last threshold counts too: with 10 and
// 20, going from 15 to 25 returns true although the level stays 1.
bool LevelDetailBase::Crossed(const std::vector<float>& thresholds, float p, float c) {
  for (float t : thresholds)
    if ((c > t && p <= t) || (c <= t && p > t)) return true;
  return false;
}

int LevelDetailBase::GetCurrentLodLevel() const {
  if (!m_lod_array) return 0;
  LevelDetailManager* m = ClientUtils::lodManager();
  return LodLevelOf(*m_lod_array, m ? m->GetLodDistance() : 0.0f);
}

int LevelDetailBase::GetPreviousLodLevel() const {
  if (!m_lod_array) return 0;
  LevelDetailManager* m = ClientUtils::lodManager();
  return LodLevelOf(*m_lod_array, m ? m->GetPreviousLodDistance() : 0.0f);
}

bool LevelDetailBase::IsLodChanged() const {
  if (!m_lod_array) return false;
  LevelDetailManager* m = ClientUtils::lodManager();
  return m && Crossed(*m_lod_array, m->GetPreviousLodDistance(), m->GetLodDistance());
}

void LevelDetailBase::Register() {
  if (m_has_registered) return;
  // The flag is set only once a manager has been given the handler, so an attempt made without one
  // can be repeated by a later OnSpawn.
  if (LevelDetailManager* m = ClientUtils::lodManager()) {
    m->AddHandler(this);
    m_has_registered = true;
  }
}

void LevelDetailBase::Unregister() {
  // Never makes a manager: at scene teardown the old one may be gone already.
  if (LevelDetailManager* m = ClientUtils::lodManagerIfAlive()) m->RemoveHandler(this);
  m_has_registered = false;
}

void LevelDetailBase::Start() { Register(); }
void LevelDetailBase::OnEnable() { UpdateLod(); }
void LevelDetailBase::OnSpawn() { Register(); }
void LevelDetailBase::OnDespawn() {
  // During shut-down (no asset service) the object stays registered.
  if (!Tavorine::CoreUtils::assetService()) return;
  Unregister();
}
void LevelDetailBase::OnDestroy() { Unregister(); }

bool LevelDetailBase::OnMessage(std::string_view message) {
  if (message == "OnSpawn") {
    OnSpawn();
    return true;
  }
  if (message == "OnDespawn") {
    OnDespawn();
    return true;
  }
  return false;
}

}  // namespace Client
