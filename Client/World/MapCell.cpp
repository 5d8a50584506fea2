/*
 * Loads the scenery of the map pieces and takes it down again. Each load is asynchronous: its
 * callback holds a weak handle to the piece and a shared pointer to the data, and on arrival the
 * object is either placed under the piece and recorded or destroyed at once. What makes an arrival
 * stale differs: a large piece must still exist, a small one must also be on the same load
 * generation, and the dynamic one must still have an entry for the position.
 */
#include "Client/World/MapCell.h"

#include <string_view>

#include "Client/World/ClientUtils.h"
#include "Client/World/TileComponents.h"
#include "Platform/Math/Ray.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Client {

namespace {

bool Has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Accepts null, so callers can pass what a weak handle yields without a test. With no asset
// service the object is destroyed directly, so it does not stay in the scene.
void DestroyObject(plat::GameObject* obj) {
  if (!obj) return;
  if (auto assets = Tavorine::CoreUtils::assetService())
    assets->Destroy(obj);
  else
    plat::DestroyImmediate(obj);
}

template <class C>
void CallInChildren(plat::GameObject& obj, void (C::*fn)(float), float v) {
  for (C* c : obj.GetComponentsInChildren<C>(true)) (c->*fn)(v);
}

// Parented keeping its world position, then placed at the data's world position.
void PlaceUnder(plat::GameObject& obj, plat::Transform& parent, const MapObjectData& data) {
  obj.transform().SetParent(&parent, true);
  obj.transform().SetPosition(data.m_pos);
}

// Sets the turn about the vertical axis outright and keeps the other two angles: (30, 10, 0) with
// rotY 90 becomes (30, 90, 0).
void TurnTo(plat::GameObject& obj, float rotY) {
  const plat::Vector3 e = obj.transform().eulerAngles();
  obj.transform().SetEulerAngles({e.x, rotY, e.z});
}

}  // namespace

// The turn comes first, because turning the parent afterwards would carry along the children whose
// angle LockAngle has just dealt with.
void FinishTileObject(plat::GameObject& obj, const MapObjectData& data) {
  TurnTo(obj, data.m_rot_y);
  for (LockAngle45* c : obj.GetComponentsInChildren<LockAngle45>(true)) c->LockAngle();
  if (Has(obj.name(), "_lod2")) CallInChildren(obj, &LockRotate180::UpdateRotation, data.m_rot_y);
}

// ---- shared ----

plat::Rect MapCellBase::GetRect(float width) const {
  // World z serves as the rectangle's y: a piece at x 100, z 50 with width 40 gives (80, 30, 40,
  // 40).
  const plat::Vector3 p = transform()->position();
  return {p.x - width / 2.0f, p.z - width / 2.0f, width, width};
}

// Drops the data as well as the objects, so a Refresh after this loads nothing until AddObject
// supplies new data.
void MapCellBase::ClearAll() {
  for (auto& o : m_object_list) DestroyObject(o.get());
  m_object_list.clear();
  m_piece_data_list.clear();
}

// ClearAll is virtual, so a small piece also ends its pending loads here. The own object goes
// last, since this component lives on it.
void MapCellBase::DestroySelf() {
  ClearAll();
  DestroyObject(gameObject());
}

// ---- large ----

void MapCellLarge::LoadObject() {
  // Loads every entry of the data list on each call, with no check for objects already there, so a
  // second Refresh without a clear adds second copies.
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) return;
  for (const MapObjectPtr& d : m_piece_data_list) {
    auto done = [self = plat::MakeWeak(this), d](plat::GameObject* obj) {
      if (!obj) return;
      if (MapCellLarge* piece = self.get())
        piece->Arrived(obj, *d);
      else
        DestroyObject(obj);  // the piece went while this was loading
    };
    if (Has(d->m_prefab_id, "_TYPE_"))
      assets->Instantiate(d->m_prefab_id, std::move(done));
    else
      assets->InstantiateSlowly(d->m_prefab_id, std::move(done));
  }
}

// The river test comes first, so a name holding both words is treated as a river. A river whose
// flow flag is true keeps the direction its component already has.
void MapCellLarge::Arrived(plat::GameObject* obj, const MapObjectData& data) {
  PlaceUnder(*obj, *transform(), data);
  obj->transform().SetLocalScale(data.m_scale);
  TurnTo(*obj, data.m_rot_y);
  const std::string_view name = obj->name();
  if (Has(name, "river")) {
    if (!data.m_river_flow_direction)
      if (auto* f = obj->GetComponent<FlowDirection>()) f->SetFlowDirection(-1.0f);
  } else if (Has(name, "tree") && data.m_rot_y != 0.0f) {
    CallInChildren(*obj, &LockRotate180::UpdateRotation, data.m_rot_y);
  }
  m_object_list.push_back(plat::MakeWeak(obj));
}

// ---- small ----

void MapCellSmall::LoadObject() {
  // Raised before the service test, so older loads become stale even when no new one can start.
  // Example: a load runs as generation 1, ClearAll raises the number to 2, and an object arriving
  // with 1 is destroyed.
  const std::int64_t generation = ++m_loadQueue;
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) return;
  for (const MapObjectPtr& d : m_piece_data_list) {
    if (!Has(d->m_prefab_id, "Grove")) continue;
    assets->Instantiate(d->m_prefab_id, [self = plat::MakeWeak(this), d, generation](plat::GameObject* obj) {
      if (!obj) return;
      MapCellSmall* piece = self.get();
      if (piece && piece->m_loadQueue == generation)
        piece->Arrived(obj, *d, generation);
      else
        DestroyObject(obj);  // cleared or reloaded meanwhile
    });
  }
}

void MapCellSmall::Arrived(plat::GameObject* obj, const MapObjectData& data, std::int64_t) {
  PlaceUnder(*obj, *transform(), data);
  const std::string_view name = obj->name();
  if (Has(name, "Grove")) {
    // Tested on arrival, not on request, so the range function set at that moment decides. With
    // none set, every grove stays.
    if (m_in_city_range_fun && m_in_city_range_fun({data.m_pos.x, data.m_pos.z})) {
      DestroyObject(obj);
      return;
    }
    m_grove_list.push_back(plat::MakeWeak(obj));
  } else if (Has(name, "Tile_")) {
    FinishTileObject(*obj, data);
  }
  m_object_list.push_back(plat::MakeWeak(obj));
}

void MapCellSmall::ClearAll() {
  MapCellBase::ClearAll();
  // The groves are also in m_object_list, so the base call has already destroyed them and only the
  // handles remain to be dropped.
  m_grove_list.clear();
  ++m_loadQueue;
}

// y is a world z here, and height plays no part in the distance. The index advances only past a
// grove that stays, because an erase moves the next one into its place.
void MapCellSmall::UpdateGrove(float x, float y, float r) {
  const plat::Vector2 city(x, y);
  for (std::size_t i = 0; i < m_grove_list.size();) {
    plat::GameObject* g = m_grove_list[i].get();
    if (!g) {
      m_grove_list.erase(m_grove_list.begin() + std::ptrdiff_t(i));
      continue;
    }
    const plat::Vector3 p = g->transform().position();
    if ((plat::Vector2(p.x, p.z) - city).magnitude() <= r) {
      m_grove_list.erase(m_grove_list.begin() + std::ptrdiff_t(i));
      // Must run before the destroy, as the entry is found through its live pointer.
      std::erase_if(m_object_list, [g](const plat::Weak<plat::GameObject>& o) { return o.get() == g; });
      DestroyObject(g);
      continue;
    }
    ++i;
  }
}

// ---- dynamic ----

void MapCellDynamic::UpdatePiece(int lod, float w, const InsertionMap<TileData>& store) {
  plat::Camera* cam = plat::Camera::main();
  if (!cam) return;
  m_lod = lod;
  const auto c = ClientUtils::GetCameraCornors(*cam, plat::Plane(plat::Vector3(0, 1, 0), plat::Vector3(0, 0, 0)));
  const plat::Vector3 &bl = c[0], &br = c[1], &tr = c[2], &tl = c[3];
  // Reaches 1.5 tiles beyond the footprint on each side, with the x extent taken from the top
  // corners. With w 180 that is 270 per side, so 540 is added to the width and the depth.
  const plat::Rect keep(tl.x - 1.5f * w, bl.z - 1.5f * w, (tr.x - tl.x) + 3.0f * w, (tr.z - br.z) + 3.0f * w);
  for (auto it = m_tile_obj_dic.begin(); it != m_tile_obj_dic.end();) {
    if (ClientUtils::RectLeftBottomContains(keep, {it->first.x, it->first.z})) {
      ++it;
      continue;
    }
    // The handle is empty while the object is still loading. Erasing the entry is then what makes
    // Arrived destroy the late object.
    DestroyObject(it->second.get());
    it = m_tile_obj_dic.erase(it);
  }
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) return;
  for (const auto& [key, tile] : store) {
    for (const MapObjectPtr& d : tile.m_map_obj_data_list()) {
      if (m_tile_obj_dic.count(d->m_pos)) continue;
      if (!ClientUtils::RectLeftBottomContains(keep, {d->m_pos.x, d->m_pos.z})) continue;
      // The entry goes in before the request, so the next UpdatePiece does not ask for the same
      // position again and Arrived finds a place to store the object.
      m_tile_obj_dic.emplace(d->m_pos, plat::Weak<plat::GameObject>());
      assets->Instantiate(d->m_prefab_id, [self = plat::MakeWeak(this), d](plat::GameObject* obj) {
        if (!obj) return;
        if (MapCellDynamic* piece = self.get())
          piece->Arrived(obj, *d);
        else
          DestroyObject(obj);
      });
    }
  }
}

void MapCellDynamic::Arrived(plat::GameObject* obj, const MapObjectData& data) {
  auto it = m_tile_obj_dic.find(data.m_pos);
  if (it == m_tile_obj_dic.end()) {
    DestroyObject(obj);  // the position left the footprint while loading
    return;
  }
  // Happens when a position leaves the footprint and returns during a load: two loads then end at
  // one entry, and the later arrival replaces the earlier.
  if (plat::GameObject* earlier = it->second.get(); earlier && earlier != obj) DestroyObject(earlier);
  PlaceUnder(*obj, *transform(), data);
  if (Has(obj->name(), "Tile_")) FinishTileObject(*obj, data);
  it->second = plat::MakeWeak(obj);
}

void MapCellDynamic::ClearAll() {
  for (auto& [pos, obj] : m_tile_obj_dic) DestroyObject(obj.get());
  m_tile_obj_dic.clear();
}

}  // namespace Client
