#pragma once
// Overlap culling of the icons and labels of one map object (a castle, a deposit). The object's
// GridCollideMgr lists its GridCollideItem children by descending priority; on every change of
// the common scale (which the object's level-of-detail component sets) it scales them all, hides
// the low-priority ones that leave the object's footprint and every one that overlaps an item of
// higher priority, and shows the rest. Main thread only.
#include <string_view>
#include <vector>

#include "Client/World/RotateSquar.h"
#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Scene/GameObject.h"

namespace plat {
class SpriteRenderer;
}

namespace Client {

class GridCollideMgr;

class GridCollideItem final : public plat::Behaviour {
  PLAT_COMPONENT(GridCollideItem, plat::Behaviour, "Client.GridCollideItem")

 public:
  static void Reflect(plat::TypeBuilder<GridCollideItem>& t);
  static constexpr std::string_view kMissingSprite = "not find sprite ";

  GridCollideItem() = default;
  GridCollideItem(const GridCollideItem& o);

  plat::Vector2 size{0.1f, 0.1f};
  int m_priority = 0;
  bool m_shift_pos = false;
  plat::Vector3 m_init_local_pos;
  plat::Weak<GridCollideMgr> m_tile_collide_manager;
  float m_shift_pos_start_scale = 1.0f, m_shift_pos_end_scale = 1.0f;
  bool m_auto_registre = false;
  plat::Weak<plat::SpriteRenderer> m_sprite_renderer;
  bool m_is_active = true;
  RotateSquar m_rect;

  void SetTileCollideManager(GridCollideMgr* mgr);
  void ResetInitLocalPos();
  static void ResetInitLocalPosS(GridCollideItem* item) {
    if (item) item->ResetInitLocalPos();
  }
  void SetAlpha(float alpha);
  void Activate();
  void Deactivate();
  void OnDespawn();
  void ShiftPos(float scale);
  plat::Vector2 CalSizeScaled() const;
  const RotateSquar& GetGlobalRect();
  void SetScale(float scale);

  void Awake() override;
  void Start() override;
  void OnDestroy() override { OnDespawn(); }
  bool OnMessage(std::string_view message) override;
};

class GridCollideMgr final : public plat::Behaviour {
  PLAT_COMPONENT(GridCollideMgr, plat::Behaviour, "Client.GridCollideMgr")

 public:
  static void Reflect(plat::TypeBuilder<GridCollideMgr>& t);

  GridCollideMgr() = default;
  // A clone lists no items: its own children join it.
  GridCollideMgr(const GridCollideMgr& o)
      : plat::Behaviour(o), m_size(o.m_size), m_always_show_priority(o.m_always_show_priority) {}

  plat::Vector2 m_size{0.5f, 0.5f};
  float m_lastScale = -1.0f;
  bool m_is_need_update_onece = false;
  int m_always_show_priority = 100;
  RotateSquar m_rect;
  std::vector<plat::Weak<GridCollideItem>> tileCollision;  // descending m_priority
  float m_target_alpha = 1.0f;

  void Add(GridCollideItem* item);
  void Remove(GridCollideItem* item);
  void RemoveAll() { tileCollision.clear(); }
  void SetSize(float x, float y) { m_size = {x, y}; }
  // The culling pass; allocates nothing once its candidate list has grown to the item count.
  void SetScale(float scale, bool isforce);
  void SetTargetAlpha(float alpha);
  float targetAlpha() const { return m_target_alpha; }
  bool IsNeedUpdateLod(float scale);
  void ShiftPos(float scale);
  const RotateSquar& GetGlobalRect();
  void ResetScale() { m_lastScale = -1.0f; }

 private:
  std::vector<GridCollideItem*> candidates_;
};

// Authoring aid: runs the manager's pass at `scale` every frame.
class GridCollideTest final : public plat::Behaviour {
  PLAT_COMPONENT(GridCollideTest, plat::Behaviour, "Client.GridCollideTest")

 public:
  GridCollideTest() = default;
  GridCollideTest(const GridCollideTest&) = default;
  float scale = 1.0f;
  void Update() override;
};

}  // namespace Client
