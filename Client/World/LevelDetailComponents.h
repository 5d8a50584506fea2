/*
 * Holds the components that turn the map's zoom distance into scales, widths, materials and shown
 * objects. Those driven by curves carry them as public fields, and the camera component and
 * LevelDetailScalerManager can be reached through a static weak handle, which does not keep them
 * alive. Several copy constructors are written by hand and leave running state such as a fade or a
 * pending asset behind, so a new field that copies should carry has to be added to them as well.
 */
#pragma once
// The level-of-detail components of the world map: the camera's own (camera LOD levels, map piece
// widths, blur plane, shadow distance), the scale of castles, deposits and villages, fog and
// ground materials, the unit scales and crowded-view test the armies read, and resource points.
// Each reacts in UpdateLod, which the LOD manager calls after every zoom step.
#include <functional>
#include <memory>
#include <string>

#include "Client/World/LevelDetailBase.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Runtime/Delegate.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Client {

class GridCollideMgr;

class LevelDetailCamera final : public LevelDetailBase {
  PLAT_COMPONENT(LevelDetailCamera, LevelDetailBase, "Client.LevelDetailCamera")

 public:
  static void Reflect(plat::TypeBuilder<LevelDetailCamera>& t);
  static constexpr const char* kLodChangeLog = "LodChange:dfx:{0} cur_lod:{1}";
  using LodChangeEvent = plat::Delegate<void(int, int)>;

  LevelDetailCamera() = default;
  LevelDetailCamera(const LevelDetailCamera& o);
  // Null while no live component is published, as the handle is weak, so a caller must test the
  // result before use.
  static LevelDetailCamera* instance() { return s_instance.get(); }

  plat::AnimationCurve m_map_piece_width_curve, m_map_piece_plane_width_curve;
  plat::Weak<plat::GameObject> m_blur_plane;
  plat::DelegateList<void(int, int)> m_lodChange;
  float m_curShadowdistance = -1.0f;

  void UpdateLod() override;
  int GetLodLevelByDxf(float dxf) const;
  void AddLodChange(LodChangeEvent cb) { m_lodChange.Add(std::move(cb)); }
  void RemoveLodChange(const LodChangeEvent& cb) { m_lodChange.Remove(cb); }
  void UpdateMapPieceWidth();
  float GetMapPieceWidth() const;
  void UpdateShadowDistance();
  void ReadLodArrayFromGameData() {}
  static void ReadLodArrayFromGameDataS(LevelDetailCamera*) {}
  void Awake() override;

 private:
  static plat::Weak<LevelDetailCamera> s_instance;
};

class LevelDetailCastle : public LevelDetailBase {
  PLAT_COMPONENT(LevelDetailCastle, LevelDetailBase, "Client.LevelDetailCastle")

 public:
  static void Reflect(plat::TypeBuilder<LevelDetailCastle>& t);
  LevelDetailCastle() = default;
  // m_tile_collide is left out, so a copy starts with an empty handle. m_max_scale comes over with
  // the factors already multiplied into it.
  LevelDetailCastle(const LevelDetailCastle& o)
      : LevelDetailBase(o), m_scale_curve(o.m_scale_curve), m_max_scale(o.m_max_scale) {}

  plat::Weak<GridCollideMgr> m_tile_collide;
  plat::AnimationCurve m_scale_curve;
  float m_max_scale = 7.0f;

  void UpdateLod() override;
  // Multiplies the present value instead of replacing it, so calls compound: 7 with factor 2 gives
  // 14, and a second call with 2 gives 28.
  void SetMaxScale(float factor) { m_max_scale *= factor; }
  static void SetMaxScaleS(LevelDetailCastle* c, float factor) {
    if (c) c->SetMaxScale(factor);
  }
  float GetCurrentCityScale() const;
  // A null component gives 0, which a caller that multiplies by the result has to allow for.
  static float GetCurrentCityScaleS(LevelDetailCastle* c) { return c ? c->GetCurrentCityScale() : 0.0f; }
  static void ForceUpdateScaleS(LevelDetailCastle* c);
  void Awake() override;

 protected:
  float Scale() const;
};

class LevelDetailDeposit final : public LevelDetailCastle {
  PLAT_COMPONENT(LevelDetailDeposit, LevelDetailCastle, "LevelDetailDeposit")

 public:
  LevelDetailDeposit() = default;
  // The fade flag and timer keep their initial values, so a copy made in the middle of a fade
  // starts out not fading. The ground object handle is copied and refers to the same object as the
  // original's.
  LevelDetailDeposit(const LevelDetailDeposit& o)
      : LevelDetailCastle(o), m_fade_in_time(o.m_fade_in_time), m_ground_object(o.m_ground_object) {}

  float m_fade_in_time = 2.0f;
  float m_fade_in_timer = 0.0f;
  bool m_is_fade_in = false;
  plat::Weak<plat::GameObject> m_ground_object;

  void UpdateLod() override;
  void FadeIn();
  void UpdateGroundObject();
  void OnSpawn() override;
  void OnDespawn() override;
  void Update() override;
};

class LevelDetailFog final : public LevelDetailBase {
  PLAT_COMPONENT(LevelDetailFog, LevelDetailBase, "Client.LevelDetailFog")

 public:
  LevelDetailFog() = default;
  LevelDetailFog(const LevelDetailFog&) = default;
  plat::AnimationCurve m_curve;
  void UpdateLod() override;
};

class LevelDetailMapGround final : public LevelDetailBase {
  PLAT_COMPONENT(LevelDetailMapGround, LevelDetailBase, "Client.LevelDetailMapGround")

 public:
  LevelDetailMapGround() = default;
  // pending_ is left out, so a copy takes no share in the asset the original holds.
  LevelDetailMapGround(const LevelDetailMapGround& o) : LevelDetailBase(o) {}
  void UpdateLod() override;
  void UpdateMat();
  void OnSpawn() override;
  // The key of the material for a level: the object name without "(Clone)" plus "_lod1" or
  // "_mat"; empty at other levels.
  static std::string MaterialKey(std::string name, int level);

 private:
  std::shared_ptr<Tavorine::IAsset> pending_;
};

class LevelDetailScale final : public LevelDetailBase {
  PLAT_COMPONENT(LevelDetailScale, LevelDetailBase, "Client.LevelDetailScale")

 public:
  LevelDetailScale() = default;
  LevelDetailScale(const LevelDetailScale&) = default;
  bool IsExplore = false;
  plat::AnimationCurve m_scale_curve, m_scale_explore_curve;
  void UpdateLod() override;
};

class LevelDetailScalerManager final : public LevelDetailBase {
  PLAT_COMPONENT(LevelDetailScalerManager, LevelDetailBase, "Client.LevelDetailScalerManager")

 public:
  static void Reflect(plat::TypeBuilder<LevelDetailScalerManager>& t);
  LevelDetailScalerManager() = default;
  LevelDetailScalerManager(const LevelDetailScalerManager&) = default;
  static LevelDetailScalerManager* instance() { return s_instance.get(); }

  plat::AnimationCurve m_tree_scale_curve, m_unit_scale_curve, m_unitModel_scale_curve, m_fog_shade_curve;
  int squares_num_in_screen = 0;
  int squares_num_in_screen_threshold = 20;
  float m_unit_scale = 1.0f;
  float m_unitModel_scale = 1.0f;
  float unitScale() const { return m_unit_scale; }
  float unitModelScale() const { return m_unitModel_scale; }

  void UpdateLod() override;
  void SynSquresNumInScreen(int num, int threshold) {
    squares_num_in_screen = num;
    squares_num_in_screen_threshold = threshold;
  }
  // Strictly above: with the default threshold of 20, a count of 20 gives false and 21 gives true.
  // Until SynSquresNumInScreen is called the count is 0, so the answer is false.
  bool isGreatManySqureInScreen() const { return squares_num_in_screen > squares_num_in_screen_threshold; }
  // Publishes this component as the one instance() returns; a second one that awakes takes the
  // place of the first.
  void Awake() override { s_instance = plat::MakeWeak(this); }

 private:
  static plat::Weak<LevelDetailScalerManager> s_instance;
};

class LevelDetailVilliage final : public LevelDetailBase {
  PLAT_COMPONENT(LevelDetailVilliage, LevelDetailBase, "Client.LevelDetailVilliage")

 public:
  LevelDetailVilliage() = default;
  LevelDetailVilliage(const LevelDetailVilliage&) = default;
  plat::AnimationCurve m_scale_curve;
  float m_max_scale = 7.0f;
  void UpdateLod() override;
};

class Rss final : public LevelDetailBase {
  PLAT_COMPONENT(Rss, LevelDetailBase, "Client.Rss")

 public:
  static void Reflect(plat::TypeBuilder<Rss>& t);
  Rss() { m_lod_array = std::vector<float>{200, 250, 2000}; }
  // lodLevel is not copied and starts again at 0, while lodGo refers to the same object as the
  // original's. The distances set by the default constructor are not set here, so a copy relies on
  // the base's copy for m_lod_array.
  Rss(const Rss& o) : LevelDetailBase(o), lodGo(o.lodGo) {}
  int lodLevel = 0;
  plat::Weak<plat::GameObject> lodGo;
  void UpdateLod() override;
  void SetLodType(bool isLodShow);
  void SetLodGo(plat::GameObject* go);
};

}  // namespace Client
