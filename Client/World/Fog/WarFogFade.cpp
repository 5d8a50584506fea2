// Fade groups, reveals and the pool of close-up fog tile objects.
#include <algorithm>
#include <cmath>

#include "Client/World/Fog/WarFogMgr.h"
#include "Platform/Base/Console.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Client {

namespace {
// Colours groups of fog tiles frame by frame, fades reveals out over one second, and lends
// close-up tile objects from a pool. Groups and reveals wait in lists that Step walks; they write
// texels and raise flags that Step turns into uploads, except that at the low level groups tint
// the pooled renderers instead. Pool objects move between fogTileMap_, keyed by tile, and the idle
// fogTileBuffer_. Both hold them weakly, so an object is looked up again before it is used.
constexpr plat::Color kWhite{1, 1, 1, 1};
const char* const kCloudColor = "_CloudColor";
const char* const kFogTileAsset = "fog_tile";
}  // namespace

// ---- fade groups ----

WarFogMgr::FadeGroup* WarFogMgr::FindFadeGroup(int id) {
  auto it = std::find_if(Groups.begin(), Groups.end(), [id](const FadeGroup& g) { return g.groupId == id; });
  return it == Groups.end() ? nullptr : &*it;
}

bool WarFogMgr::CreateFadeGroup(int id, int type, int groupSize) {
  while (FadeGroup* g = FindFadeGroup(id)) {
    if (type != FADE_TYPE_EXPLORE || g->fadeType == type) return true;
    // An exploration asked over a pick: the pick's tiles are restored, then it is replaced.
    g->fadeType = FADE_TYPE_EXPLORE;
    // While AllFogClear is set this removes nothing; the type assigned above then makes the next
    // pass return true, so the loop still ends.
    RemoveFadeGroupById(id);
  }
  FadeGroup g;
  g.groupId = id;
  g.fadeType = type;
  const plat::Vector2 first = FadeId2Tile(id);
  g.tileX = int(first.x), g.tileY = int(first.y);
  g.groupSize = groupSize;
  g.diffColor = exploreSelected - kWhite;
  Groups.push_back(g);
  return true;
}

void WarFogMgr::RemoveFadeGroupById(int id) {
  if (AllFogClear) return;
  FadeGroup* g = FindFadeGroup(id);
  if (!g) return;
  const int x1 = std::min<std::int64_t>(std::int64_t(g->tileX) + g->groupSize, MapSize);
  const int y1 = std::min<std::int64_t>(std::int64_t(g->tileY) + g->groupSize, MapSize);
  for (int i = std::max(g->tileX, 0); i < x1; ++i)
    for (int j = std::max(g->tileY, 0); j < y1; ++j) {
      // The alpha follows the tile's present state, temporary openings included, so a tile opened
      // while the group ran is not painted back as fog.
      WriteTile(i, j, MaskColor, HasFogAt(i, j, true) ? MaskHas : MaskClear, false);
      SetFogTileColor(i, j, kWhite, 1.0f);
    }
  if (IsHighLevel()) {
    if (LodMask) LodMask->Apply(), LodMaskAlpha->Apply();
  } else {
    // Not uploaded here: the next per-frame step does, so the restored texels are not lost.
    IsApplyMask = true;
  }
  // g points into Groups, so its distance from data() is the index; nothing may use g after this.
  Groups.erase(Groups.begin() + (g - Groups.data()));
}

void WarFogMgr::RemoveFadeGroupByType(int type) {
  // Ids are collected first because RemoveFadeGroupById erases from Groups, which would upset a
  // loop running over it.
  FadeGroupRemoveList.clear();
  for (const FadeGroup& g : Groups)
    if (g.fadeType == type) FadeGroupRemoveList.push_back(g.groupId);
  for (int id : FadeGroupRemoveList) RemoveFadeGroupById(id);
}

void WarFogMgr::FadeGroup::Update() {
  const int x0 = std::max(tileX, 0), y0 = std::max(tileY, 0);
  const int x1 = std::min<std::int64_t>(std::int64_t(tileX) + groupSize, MapSize);
  const int y1 = std::min<std::int64_t>(std::int64_t(tileY) + groupSize, MapSize);
  if (!IsHighLevel()) {
    // fadeTimeLow is shared by all groups and moved on by Step, so they brighten and dim together.
    const plat::Color tint = fadeType == FADE_TYPE_EXPLORE ? exploreSelected : kWhite;
    for (int i = x0; i < x1; ++i)
      for (int j = y0; j < y1; ++j)
        if (HasFogAt(i, j, true)) SetFogTileColor(i, j, tint, fadeTimeLow);
    return;
  }
  if (AllFogClear) return;
  int k = 0;
  if (fadeType == FADE_TYPE_EXPLORE) {
    curColor = curColor + diffColor * fadeRateHigh;
    // The signed number of steps taken so far.
    k = int(std::lround((curColor.r - 1.0f) / diffColor.r / std::fabs(fadeRateHigh)));
  }
  const plat::Color highlight{1, 1, 1, float(k) / 255.0f};
  hightColor += fadeRateHigh * 0.08f;
  // Replaces the alpha that the diffColor step has just changed, since this one becomes the tile's
  // fog opacity.
  curColor.a = hightColor;
  fadeTimeHigh += fadeRateHigh;
  // The rate turns at either end, so the fade swings between about 0 and 1.5 instead of running
  // away.
  if (fadeTimeHigh >= 1.5f || fadeTimeHigh <= 0.0f) fadeRateHigh = -fadeRateHigh;
  for (int i = x0; i < x1; ++i)
    for (int j = y0; j < y1; ++j)
      if (HasFogAt(i, j, true)) WriteTile(i, j, highlight, curColor, false);
  // Every group asks; the step uploads each texture once however many groups there are.
  stepUploadMask_ = stepUploadAlpha_ = true;
}

// ---- reveals ----

void WarFogMgr::CrateFadeFog(std::vector<FogTile> tiles) {
  // Only queued: the unlock bits stay as they are, and no texel changes before Step updates the
  // reveal.
  FadeTile r;
  r.m_tiles = std::move(tiles);
  r.m_fStartTime = plat::Time::realtimeSinceStartup();
  r.m_fFadeTime = 1.0f;
  r.m_color = MaskHas;
  FadeTileFog.push_back(std::move(r));
}

void WarFogMgr::FadeTile::Update() {
  float elapsed = plat::Time::realtimeSinceStartup() - m_fStartTime;
  // Held at the fade time so a late frame ends on alpha 0 exactly and not below; with MaskHas.a at
  // 0.5, a quarter of a second gives 0.375.
  if (elapsed > m_fFadeTime) m_bWillDelete = true, elapsed = m_fFadeTime;
  m_color.a = (1.0f - elapsed / m_fFadeTime) * MaskHas.a;
  for (const FogTile& t : m_tiles) {
    if (!InGrid(t.x, t.y)) continue;
    // At its end a reveal leaves a tile that was fogged again meanwhile as fog, not as open.
    const plat::Color& c = m_bWillDelete && HasFogAt(t.x, t.y, true) ? MaskHas : m_color;
    SetPixel(LodMaskAlpha.get(), t.x, t.y, c, false);
  }
  stepUploadAlpha_ = true;
}

// ---- the fog tile pool ----

void WarFogMgr::SetFogTileColor(int x, int y, const plat::Color& c, float factor) {
  auto it = fogTileMap_.find(TileKey(x, y));
  if (it == fogTileMap_.end()) return;
  plat::MeshRenderer* r = it->second.cache.render.get();
  if (!r) return;
  props.SetColor(kCloudColor, c * factor);
  r->SetPropertyBlock(props);
}

void WarFogMgr::ResetFadeObject(plat::MeshRenderer* render) {
  if (!render) return;
  props.SetColor(kCloudColor, kWhite);
  render->SetPropertyBlock(props);
}

// The pointer leads into fogTileMap_ and must not be kept past a release or clear of the tile.
const WarFogMgr::FogTileCache* WarFogMgr::FogTileAt(int x, int y) {
  auto it = fogTileMap_.find(TileKey(x, y));
  return it == fogTileMap_.end() ? nullptr : &it->second.cache;
}

void WarFogMgr::RegisterFogTile(int x, int y, plat::GameObject* go, const FogTileAction& action) {
  auto it = fogTileMap_.find(TileKey(x, y));
  if (it != fogTileMap_.end() && it->second.cache.go) {
    // The tile has its object already (a second request for it): the newcomer goes idle
    // rather than standing orphaned beside it.
    if (go && go != it->second.cache.go.get()) {
      go->SetActive(false);
      fogTileBuffer_.push_back({plat::MakeWeak(go), plat::MakeWeak(go->GetComponent<plat::MeshRenderer>())});
    }
    go = it->second.cache.go.get();
  }
  if (!go) return;
  FogTileCache c{plat::MakeWeak(go), plat::MakeWeak(go->GetComponent<plat::MeshRenderer>())};
  // A repeated request also takes a new number, so the order is that of the latest registration.
  fogTileMap_.insert_or_assign(TileKey(x, y), PoolEntry{c, ++poolOrder_});
  ResetFadeObject(c.render.get());
  go->SetActive(true);
  if (plat::Transform* parent = LowLevelFogTrans.get()) go->transform().SetParent(parent, true);
  if (action) action(go);
}

void WarFogMgr::CreateFogAt(int tileX, int tileY, FogTileAction action) {
  auto in = fogTileMap_.find(TileKey(tileX, tileY));
  if (in != fogTileMap_.end() && in->second.cache.go) {
    RegisterFogTile(tileX, tileY, nullptr, action);
    return;
  }
  while (!fogTileBuffer_.empty()) {
    FogTileCache c = fogTileBuffer_.back();
    fogTileBuffer_.pop_back();
    if (plat::GameObject* go = c.go.get()) {
      RegisterFogTile(tileX, tileY, go, action);
      return;
    }
  }
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) {
    plat::Console::Error("WarFogMgr.CreateFogAt: no asset service");
    return;
  }
  // Tile and action are captured by value, as the object may arrive after this call returns;
  // RegisterFogTile then copes with a tile filled meanwhile.
  assets->Instantiate(kFogTileAsset, [tileX, tileY, action](plat::GameObject* go) {
    RegisterFogTile(tileX, tileY, go, action);
  });
}

void WarFogMgr::ReleaseFogAt(int tileX, int tileY) {
  auto it = fogTileMap_.find(TileKey(tileX, tileY));
  if (it == fogTileMap_.end()) return;
  FogTileCache c = it->second.cache;
  fogTileMap_.erase(it);
  if (plat::GameObject* go = c.go.get()) {
    go->SetActive(false);
    if (plat::Transform* shadow = go->transform().Find("shadow")) shadow->gameObject()->SetActive(false);
    fogTileBuffer_.push_back(c);
  }
}

void WarFogMgr::ClearFogMap() {
  std::vector<const PoolEntry*> inUse;
  inUse.reserve(fogTileMap_.size());
  for (const auto& [key, e] : fogTileMap_) inUse.push_back(&e);
  // CreateFogAt takes idle objects from the back, so after this sort the tile registered last is
  // reused first.
  std::sort(inUse.begin(), inUse.end(), [](const PoolEntry* a, const PoolEntry* b) { return a->order < b->order; });
  for (const PoolEntry* e : inUse)
    if (plat::GameObject* go = e->cache.go.get()) {
      go->SetActive(false);
      fogTileBuffer_.push_back(e->cache);
    }
  fogTileMap_.clear();
}

void WarFogMgr::ClearAllFogTileCache() {
  std::vector<plat::Weak<plat::GameObject>> all;
  for (const auto& [key, e] : fogTileMap_) all.push_back(e.cache.go);
  for (const FogTileCache& c : fogTileBuffer_) all.push_back(c.go);
  // Both containers are emptied before anything is destroyed, so no entry is left pointing to a
  // dying object.
  fogTileMap_.clear();
  fogTileBuffer_.clear();
  auto assets = Tavorine::CoreUtils::assetService();
  for (const auto& w : all)
    if (plat::GameObject* go = w.get()) {
      if (assets)
        assets->Destroy(go);
      else
        plat::DestroyImmediate(go);
    }
}

}  // namespace Client
