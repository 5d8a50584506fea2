/*
 * Decides which icons of one map object stay visible as its scale changes. Items can join the
 * manager from Start, which then asks the parent's level-of-detail component for an update; in
 * castles and deposits that leads to SetScale. A pass moves and scales the items first, because
 * both culling tests read ground rectangles from the current transforms, and only then shows or
 * hides them. The list holds weak references, so a destroyed item is skipped until Add purges it,
 * and list order decides who wins an overlap.
 */
#include "Client/World/GridCollide.h"

#include <algorithm>

#include "Client/World/LevelDetailBase.h"
#include "Platform/Base/Console.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Transform.h"

namespace Client {

namespace {
plat::Vector2 Ground(const plat::Transform& t) {
  const plat::Vector3 p = t.position();
  return {p.x, p.z};
}
}  // namespace

// ---- item ----

GridCollideItem::GridCollideItem(const GridCollideItem& o)
    : plat::Behaviour(o),
      size(o.size),
      m_priority(o.m_priority),
      m_shift_pos(o.m_shift_pos),
      m_init_local_pos(o.m_init_local_pos),
      m_shift_pos_start_scale(o.m_shift_pos_start_scale),
      m_shift_pos_end_scale(o.m_shift_pos_end_scale),
      m_auto_registre(o.m_auto_registre) {}

void GridCollideItem::Awake() {
  m_init_local_pos = transform()->localPosition();
  plat::Transform* sprite = transform()->Find("sprite");
  m_sprite_renderer = plat::MakeWeak(sprite ? sprite->gameObject()->GetComponent<plat::SpriteRenderer>() : nullptr);
  if (!m_sprite_renderer) plat::Console::Info(std::string(kMissingSprite) + gameObject()->name());
}

// Registration comes before UpdateLod: Add arms m_is_need_update_onece, so the update requested
// here can run a full pass that includes this item even at an unchanged scale.
void GridCollideItem::Start() {
  plat::Transform* parent = transform()->parent();
  if (!parent) return;
  if (m_auto_registre)
    if (auto* mgr = parent->gameObject()->GetComponent<GridCollideMgr>()) mgr->Add(this);
  if (auto* lod = parent->gameObject()->GetComponent<LevelDetailBase>()) lod->UpdateLod();
}

bool GridCollideItem::OnMessage(std::string_view message) {
  if (message != "OnDespawn") return false;
  OnDespawn();
  return true;
}

void GridCollideItem::SetTileCollideManager(GridCollideMgr* mgr) { m_tile_collide_manager = plat::MakeWeak(mgr); }
void GridCollideItem::ResetInitLocalPos() { m_init_local_pos = transform()->localPosition(); }

void GridCollideItem::SetAlpha(float alpha) {
  if (plat::SpriteRenderer* r = m_sprite_renderer.get()) r->color.a = alpha;
}

void GridCollideItem::Activate() {
  if (m_is_active) return;
  m_is_active = true;
  gameObject()->SetActive(true);
}
void GridCollideItem::Deactivate() {
  if (!m_is_active) return;
  m_is_active = false;
  gameObject()->SetActive(false);
}

// Destruction also comes through here; clearing the link makes a second call do nothing after an
// earlier despawn.
void GridCollideItem::OnDespawn() {
  if (GridCollideMgr* m = m_tile_collide_manager.get()) m->Remove(this);
  m_tile_collide_manager = nullptr;
}

// Slides the item from its initial local position to the parent's origin as the scale rises. With
// start 1, end 3 and scale 2 the factor is 1 - 1/2, so half the initial offset is left. Equal
// bounds never reach the division, since one of the outer branches takes the scale.
void GridCollideItem::ShiftPos(float scale) {
  const float s0 = m_shift_pos_start_scale, s1 = m_shift_pos_end_scale;
  if (scale <= s0)
    transform()->SetLocalPosition(m_init_local_pos);
  else if (scale < s1)
    transform()->SetLocalPosition(m_init_local_pos * (1.0f - (scale - s0) / (s1 - s0)));
  else
    transform()->SetLocalPosition(plat::Vector3::zero);
}

plat::Vector2 GridCollideItem::CalSizeScaled() const {
  const plat::Vector3 s = transform()->localScale();
  return {size.x * s.x, size.y * s.z};
}

const RotateSquar& GridCollideItem::GetGlobalRect() {
  m_rect.UpdateRect(Ground(*transform()), CalSizeScaled());
  return m_rect;
}

void GridCollideItem::SetScale(float scale) { transform()->SetLocalScale({scale, scale, scale}); }

// ---- manager ----

void GridCollideMgr::Add(GridCollideItem* item) {
  if (!item) return;
  // The liveness check matters: a new item may be allocated at the address of a destroyed one, and
  // that dead entry must not count as a duplicate.
  for (const auto& w : tileCollision)
    if (w.RawUnchecked() == item && w) return;
  item->SetTileCollideManager(this);
  tileCollision.push_back(plat::MakeWeak(item));
  // Dead entries go before the sort because its comparator dereferences both sides. The sort is
  // stable, so of two items with equal priority the one added first stays ahead and wins an
  // overlap.
  std::erase_if(tileCollision, [](const plat::Weak<GridCollideItem>& w) { return !w; });
  std::stable_sort(tileCollision.begin(), tileCollision.end(),
                   [](const auto& a, const auto& b) { return a->m_priority > b->m_priority; });
  m_is_need_update_onece = true;
  m_lastScale = -1.0f;
}

void GridCollideMgr::Remove(GridCollideItem* item) {
  std::erase_if(tileCollision, [item](const plat::Weak<GridCollideItem>& w) { return w.RawUnchecked() == item; });
}

bool GridCollideMgr::IsNeedUpdateLod(float scale) {
  if (m_is_need_update_onece) {
    m_is_need_update_onece = false;
    return true;
  }
  return scale != m_lastScale;
}

void GridCollideMgr::ShiftPos(float scale) {
  if (tileCollision.empty()) return;
  GridCollideItem* first = tileCollision.front().get();
  if (first && first->m_shift_pos) first->ShiftPos(scale);
}

const RotateSquar& GridCollideMgr::GetGlobalRect() {
  m_rect.UpdateRect(Ground(*transform()), m_size);
  return m_rect;
}

void GridCollideMgr::SetTargetAlpha(float alpha) {
  for (const auto& w : tileCollision)
    if (GridCollideItem* i = w.get()) i->SetAlpha(alpha);
  if (!tileCollision.empty()) m_target_alpha = alpha;
}

void GridCollideMgr::SetScale(float scale, bool isforce) {
  if (m_is_need_update_onece)
    m_is_need_update_onece = false;
  else if (scale == m_lastScale && !isforce)
    return;
  ShiftPos(scale);
  candidates_.clear();
  // While the scale grows, hidden items are left out and stay hidden; they can return only in a
  // pass whose scale is not above the last one. After a reset to -1, a scale of 0 or more counts
  // as growing.
  const bool growing = scale > m_lastScale;
  for (const auto& w : tileCollision) {
    GridCollideItem* item = w.get();
    if (!item) continue;
    if (!growing || item->m_is_active) candidates_.push_back(item);
    item->SetScale(scale);
  }
  // Footprint pass: below the always-shown priority an item must stay inside the object.
  const RotateSquar& own = GetGlobalRect();
  std::size_t kept = 0;
  for (GridCollideItem* item : candidates_) {
    // With the default limit of 100, an item of priority 99 must fit inside the footprint, while
    // one of 100 skips this test but still faces the overlap pass.
    if (item->m_priority < m_always_show_priority && !own.Contains(item->GetGlobalRect())) {
      item->Deactivate();
      continue;
    }
    candidates_[kept++] = item;
  }
  candidates_.resize(kept);
  // Overlap pass: the earlier (higher-priority) item wins.
  for (auto& item : candidates_) item->GetGlobalRect();
  // Each item reached here has survived the earlier ones, so a hidden item hides nobody: if A
  // overlaps B and B overlaps C but A does not overlap C, B goes at i = 0 and C stays.
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    const RotateSquar& ri = candidates_[i]->m_rect;
    std::size_t w = i + 1;
    for (std::size_t j = i + 1; j < candidates_.size(); ++j) {
      if (ri.Overlaps(candidates_[j]->m_rect)) {
        candidates_[j]->Deactivate();
        continue;
      }
      candidates_[w++] = candidates_[j];
    }
    candidates_.resize(w);
  }
  for (GridCollideItem* item : candidates_) item->Activate();
  m_lastScale = scale;
}

void GridCollideTest::Update() {
  if (auto* m = gameObject()->GetComponent<GridCollideMgr>()) m->SetScale(scale, false);
}

// ---- bindings ----

void GridCollideItem::Reflect(plat::TypeBuilder<GridCollideItem>& t) {
  t.Field("size", &GridCollideItem::size)
      .Field("m_priority", &GridCollideItem::m_priority)
      .Field("m_auto_registre", &GridCollideItem::m_auto_registre)
      .Static("ResetInitLocalPosS", &GridCollideItem::ResetInitLocalPosS);
}

void GridCollideMgr::Reflect(plat::TypeBuilder<GridCollideMgr>& t) {
  t.Method("Add", &GridCollideMgr::Add)
      .Method("RemoveAll", &GridCollideMgr::RemoveAll)
      .Method("SetSize", &GridCollideMgr::SetSize)
      .Field("m_is_need_update_onece", &GridCollideMgr::m_is_need_update_onece);
}

}  // namespace Client
