/*
 * Applies the camera distance to the look of map objects: curves turn it into scales, piece widths
 * and shader values, and level thresholds switch objects and materials. Curve-driven scales are
 * recomputed on every UpdateLod, while the costlier switches of camera, deposit ground and map
 * material wait for IsLodChanged. Deposits and map ground also refresh themselves in OnSpawn,
 * since no threshold need be crossed when they leave the pool, and then call the base to register.
 */
#include "Client/World/LevelDetailComponents.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Client/World/ClientUtils.h"
#include "Client/World/Common.h"
#include "Client/World/GridCollide.h"
#include "Client/World/LevelDetailManager.h"
#include "Client/World/MapManager.h"
#include "Platform/Base/Console.h"
#include "Platform/Render/Material.h"
#include "Platform/Runtime/Text.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"

namespace Client {

namespace {
float ManagerDistance() {
  LevelDetailManager* m = ClientUtils::lodManager();
  return m ? m->GetLodDistance() : 0.0f;
}
// Round half to even, as the engine's rounding to a whole number does.
float RoundHalfEven(float v) { return std::nearbyint(v); }
}  // namespace

// ---- camera ----

plat::Weak<LevelDetailCamera> LevelDetailCamera::s_instance;

// The listeners in m_lodChange and the cached shadow distance are not carried over to a copy.
LevelDetailCamera::LevelDetailCamera(const LevelDetailCamera& o)
    : LevelDetailBase(o),
      m_map_piece_width_curve(o.m_map_piece_width_curve),
      m_map_piece_plane_width_curve(o.m_map_piece_plane_width_curve),
      m_blur_plane(o.m_blur_plane) {}

void LevelDetailCamera::Awake() { s_instance = plat::MakeWeak(this); }

void LevelDetailCamera::UpdateLod() {
  if (!IsLodChanged()) return;
  const int cur = GetCurrentLodLevel(), prev = GetPreviousLodLevel();
  UpdateMapPieceWidth();
  if (plat::GameObject* blur = m_blur_plane.get()) {
    // Going from 1 to 0 hides the plane, and reaching 2 from 1 or 3 leaves it as it is; every
    // other reported change, such as 0 to 1, shows it.
    const bool leave = cur == 2 && (prev == 1 || prev == 3);
    if (!leave) blur->SetActive(!(cur == 0 && prev == 1));
  }
  const std::string line = plat::Format(kLodChangeLog, ManagerDistance(), cur);
  if (auto log = Tavorine::CoreUtils::logService())
    log->Debug(line, plat::Color(0, 1, 0, 1));
  else
    plat::Console::Log(plat::LogType::Log, line, "green");
  // Listeners run last, so they find the map piece width and the blur plane already updated.
  m_lodChange(prev, cur);
}

int LevelDetailCamera::GetLodLevelByDxf(float dxf) const {
  return m_lod_array ? LodLevelOf(*m_lod_array, dxf) : 0;
}

void LevelDetailCamera::UpdateMapPieceWidth() {
  const float d = ManagerDistance();
  if (MapManager* map = ClientUtils::mapManager())
    map->UpdatePieceWidth(RoundHalfEven(m_map_piece_width_curve.Evaluate(d)),
                          RoundHalfEven(m_map_piece_plane_width_curve.Evaluate(d)));
}

// Unlike the widths sent to the map, this value is not rounded: a curve value of 2.5 is returned
// as 2.5 while the map receives 2.
float LevelDetailCamera::GetMapPieceWidth() const { return m_map_piece_width_curve.Evaluate(ManagerDistance()); }

void LevelDetailCamera::UpdateShadowDistance() {
  // Linear between distances 1000 and 3000 and flat outside: 1000 gives 50, 2000 gives 90, 3000
  // gives 130. The clamped ends repeat exactly, so the next check skips the engine call there.
  const float d = std::clamp(ManagerDistance() * 0.04f + 10.0f, 50.0f, 130.0f);
  if (d == m_curShadowdistance) return;
  m_curShadowdistance = d;
  plat::QualitySettings::SetShadowDistance(d);
}

// ---- castle, deposit, village ----

void LevelDetailCastle::Awake() { m_tile_collide = plat::MakeWeak(GetComponent<GridCollideMgr>()); }

float LevelDetailCastle::GetCurrentCityScale() const { return m_scale_curve.Evaluate(Common::GetLodDistance()); }

// The upper limit is applied last, so m_max_scale wins even when it is below 0.
float LevelDetailCastle::Scale() const { return std::min(std::max(GetCurrentCityScale(), 0.0f), m_max_scale); }

void LevelDetailCastle::UpdateLod() {
  if (GridCollideMgr* m = m_tile_collide.get()) m->SetScale(Scale(), false);
}

// Forcing repeats the culling pass at an unchanged scale, which is needed after item sizes or
// positions change without a new Add.
void LevelDetailCastle::ForceUpdateScaleS(LevelDetailCastle* c) {
  if (!c) return;
  if (GridCollideMgr* m = c->m_tile_collide.get()) m->SetScale(c->Scale(), true);
}

void LevelDetailDeposit::UpdateLod() {
  if (m_lod_array && IsLodChanged()) UpdateGroundObject();
  LevelDetailCastle::UpdateLod();
}

void LevelDetailDeposit::UpdateGroundObject() {
  plat::GameObject* ground = m_ground_object.get();
  if (!ground) return;
  // Without thresholds the level is 0, so the ground is shown; levels other than 0 and 1 leave it
  // as it is.
  const int level = GetCurrentLodLevel();
  if (level == 1) ground->SetActive(false);
  if (level == 0) ground->SetActive(true);
}

void LevelDetailDeposit::FadeIn() {
  m_is_fade_in = true;
  m_fade_in_timer = 0.0f;
}

void LevelDetailDeposit::Update() {
  if (!m_is_fade_in) return;
  try {
    m_fade_in_timer += plat::Time::deltaTime();
    GridCollideMgr* m = m_tile_collide.get();
    // Alpha falls from 1 to 0: with a fade time of 2, a timer of 0.5 gives 0.75. A fade time of 0
    // goes straight to the other branch, so it is never a divisor.
    if (m_fade_in_timer < m_fade_in_time) {
      if (m) m->SetTargetAlpha(1.0f - m_fade_in_timer / m_fade_in_time);
    } else {
      if (m) m->SetTargetAlpha(0.0f);
      m_is_fade_in = false;
      m_fade_in_timer = 0.0f;
    }
  } catch (const std::exception& e) {
    plat::Console::Error(std::string("LevelDetailDeposit: ") + e.what());
  }
}

void LevelDetailDeposit::OnSpawn() {
  UpdateGroundObject();
  LevelDetailBase::OnSpawn();
}

void LevelDetailDeposit::OnDespawn() {
  // A finished fade leaves the items at alpha 0, so they are restored before the object is pooled;
  // otherwise their sprites would still be transparent on the next spawn.
  if (GridCollideMgr* m = m_tile_collide.get()) m->SetTargetAlpha(1.0f);
  m_is_fade_in = false;
  m_fade_in_timer = 0.0f;
  LevelDetailBase::OnDespawn();
}

void LevelDetailVilliage::UpdateLod() {
  const float s = std::min(m_scale_curve.Evaluate(Common::GetLodDistance()), m_max_scale);
  transform()->SetLocalScale({s, s, s});
}

// ---- fog, ground, scale, scaler manager ----

void LevelDetailFog::UpdateLod() { plat::Shader::SetGlobalFloat("_DepthTweak", m_curve.Evaluate(Common::GetLodDistance())); }

std::string LevelDetailMapGround::MaterialKey(std::string name, int level) {
  // The search resumes at the cut, so repeated suffixes go too: tile(Clone)(Clone) at level 0
  // becomes tile_mat. Levels other than 0 and 1 yield an empty key, on which UpdateMat keeps the
  // current material.
  for (std::size_t at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)", at)) name.erase(at, 7);
  if (level == 1) return name + "_lod1";
  if (level == 0) return name + "_mat";
  return {};
}

void LevelDetailMapGround::UpdateLod() {
  if (IsLodChanged()) UpdateMat();
}

void LevelDetailMapGround::UpdateMat() {
  const std::string key = MaterialKey(gameObject()->name(), GetCurrentLodLevel());
  if (key.empty()) return;
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) return;
  // The callback must not capture this directly, because the load can outlive the component.
  plat::Weak<LevelDetailMapGround> self = plat::MakeWeak(this);
  pending_ = assets->LoadAssetAsync<plat::Material>(
      key,
      [self](const std::shared_ptr<Tavorine::IAsset>& handle) {
        LevelDetailMapGround* me = self.get();
        if (!me || !handle) return;  // the piece went away before its material came
        auto* renderer = me->GetComponent<plat::MeshRenderer>();
        if (!renderer) return;
        plat::Material* m = handle->asset<plat::Material>();
        // The renderer shares the loaded material and keeps its handle with it.
        renderer->SetMaterial(m ? std::shared_ptr<plat::Material>(handle, m) : nullptr);
      },
      gameObject());
}

void LevelDetailMapGround::OnSpawn() {
  UpdateMat();
  LevelDetailBase::OnSpawn();
}

void LevelDetailScale::UpdateLod() {
  const float d = ManagerDistance();
  const float s = (IsExplore ? m_scale_explore_curve : m_scale_curve).Evaluate(d);
  transform()->SetLocalScale({s, s, s});
}

plat::Weak<LevelDetailScalerManager> LevelDetailScalerManager::s_instance;

void LevelDetailScalerManager::UpdateLod() {
  const float d = Common::GetLodDistance();
  plat::Shader::SetGlobalFloat("_TreeScale", m_tree_scale_curve.Evaluate(d));
  m_unit_scale = m_unit_scale_curve.Evaluate(d);
  m_unitModel_scale = m_unitModel_scale_curve.Evaluate(d);
  plat::Shader::SetGlobalFloat("_FogShade", m_fog_shade_curve.Evaluate(d));
}

// ---- resource point ----

void Rss::UpdateLod() {
  lodLevel = GetCurrentLodLevel();
  if (lodLevel == 1) SetLodType(false);
  if (lodLevel == 0) SetLodType(true);
}

// Leaves one of the two objects active and the other inactive. Without lodGo nothing is switched,
// so this object is not hidden with nothing to replace it. Deactivation does not by itself
// unregister the handler.
void Rss::SetLodType(bool isLodShow) {
  plat::GameObject* go = lodGo.get();
  if (!go) return;
  gameObject()->SetActive(isLodShow);
  go->SetActive(!isLodShow);
}

// A newly assigned object starts hidden until SetLodType(false) shows it, which UpdateLod does at
// level 1.
void Rss::SetLodGo(plat::GameObject* go) {
  lodGo = plat::MakeWeak(go);
  if (go) go->SetActive(false);
}

// ---- bindings ----

void LevelDetailCamera::Reflect(plat::TypeBuilder<LevelDetailCamera>& t) {
  t.Static("instance", +[] { return plat::MakeWeak(LevelDetailCamera::instance()); })
      .Method("GetLodLevelByDxf", &LevelDetailCamera::GetLodLevelByDxf)
      .Method("AddLodChange", &LevelDetailCamera::AddLodChange)
      .Method("RemoveLodChange", &LevelDetailCamera::RemoveLodChange)
      .Method("GetMapPieceWidth", &LevelDetailCamera::GetMapPieceWidth)
      .Static("ReadLodArrayFromGameDataS", &LevelDetailCamera::ReadLodArrayFromGameDataS);
}

void LevelDetailCastle::Reflect(plat::TypeBuilder<LevelDetailCastle>& t) {
  t.Static("SetMaxScaleS", &LevelDetailCastle::SetMaxScaleS)
      .Static("GetCurrentCityScaleS", &LevelDetailCastle::GetCurrentCityScaleS)
      .Static("ForceUpdateScaleS", &LevelDetailCastle::ForceUpdateScaleS);
}

void LevelDetailScalerManager::Reflect(plat::TypeBuilder<LevelDetailScalerManager>& t) {
  t.Static("instance", +[] { return plat::MakeWeak(LevelDetailScalerManager::instance()); })
      .Method("SynSquresNumInScreen", &LevelDetailScalerManager::SynSquresNumInScreen)
      .Method("isGreatManySqureInScreen", &LevelDetailScalerManager::isGreatManySqureInScreen)
      .Property("unitScale", &LevelDetailScalerManager::unitScale)
      .Property("unitModelScale", &LevelDetailScalerManager::unitModelScale);
}

void Rss::Reflect(plat::TypeBuilder<Rss>& t) {
  t.Method("SetLodType", &Rss::SetLodType).Method("SetLodGo", &Rss::SetLodGo);
}

}  // namespace Client
