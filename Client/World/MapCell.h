#pragma once
// The pieces the map streaming groups its scenery into, each a component on its own object under
// the land root: large pieces hold the ground planes, rivers, trees and other plane objects, small
// pieces the groves, and the one dynamic piece the simplified tile models of the far zoom levels
// around the camera's ground footprint. A piece instantiates what it is handed through the asset
// service and drops loads that arrive after it has moved on. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Client/World/MapData.h"
#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"

namespace Client {

// What small and large pieces share.
class MapCellBase : public plat::Behaviour {
 public:
  std::vector<plat::Weak<plat::GameObject>> m_object_list;
  MapObjectList m_piece_data_list;

  // (x - width/2, z - width/2, width, width) around the piece's world position.
  plat::Rect GetRect(float width) const;
  void AddObject(const MapObjectList& mapObjects) {
    m_piece_data_list.insert(m_piece_data_list.end(), mapObjects.begin(), mapObjects.end());
  }
  void Refresh() { LoadObject(); }
  // Clears the piece, then destroys its own object, both through the asset service.
  void DestroySelf();

 protected:
  MapCellBase() = default;
  MapCellBase(const MapCellBase& o) : plat::Behaviour(o) {}
  virtual void LoadObject() = 0;
  virtual void ClearAll();
};

class MapCellLarge final : public MapCellBase {
  PLAT_COMPONENT(MapCellLarge, plat::Behaviour, "Client.MapCellLarge")

 public:
  MapCellLarge() = default;
  MapCellLarge(const MapCellLarge& o) : MapCellBase(o) {}

 protected:
  // "_TYPE_" objects at once, the rest through the slow queue.
  void LoadObject() override;

 private:
  void Arrived(plat::GameObject* obj, const MapObjectData& data);
};

class MapCellSmall final : public MapCellBase {
  PLAT_COMPONENT(MapCellSmall, plat::Behaviour, "Client.MapCellSmall")

 public:
  MapCellSmall() = default;
  MapCellSmall(const MapCellSmall& o) : MapCellBase(o) {}

  std::vector<plat::Weak<plat::GameObject>> m_grove_list;
  std::function<bool(plat::Vector2)> m_in_city_range_fun;  // true drops a grove
  std::int64_t m_loadQueue = 0;                           // raised by every load and every clear

  void SetInCityRangeFun(std::function<bool(plat::Vector2)> fun) { m_in_city_range_fun = std::move(fun); }
  // Removes (and destroys) every grove within r (inclusive) of (x, y).
  void UpdateGrove(float city_pos_x, float city_pos_y, float remove_grove_distance);

 protected:
  void LoadObject() override;
  void ClearAll() override;

 private:
  void Arrived(plat::GameObject* obj, const MapObjectData& data, std::int64_t generation);
};

// Orders positions for the dynamic piece's map (exact float order of x, then y, then z).
struct Vector3Less {
  bool operator()(const plat::Vector3& a, const plat::Vector3& b) const {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }
};

class MapCellDynamic final : public plat::Behaviour {
  PLAT_COMPONENT(MapCellDynamic, plat::Behaviour, "Client.MapCellDynamic")

 public:
  MapCellDynamic() = default;
  MapCellDynamic(const MapCellDynamic& o) : plat::Behaviour(o) {}

  // By world position; an empty handle while the object is loading.
  std::map<plat::Vector3, plat::Weak<plat::GameObject>, Vector3Less> m_tile_obj_dic;
  int m_lod = -2;

  // Keeps the objects of `mapDataTile` inside the camera's padded ground footprint: drops the
  // positions that left it, instantiates the newly covered ones. Nothing without a main camera.
  void UpdatePiece(int lod, float tile_width, const InsertionMap<TileData>& mapDataTile);
  // Only clears: every object held is destroyed and the map emptied; the piece's object stays.
  void DestroySelf() { ClearAll(); }

 private:
  void ClearAll();
  void Arrived(plat::GameObject* obj, const MapObjectData& data);
};

// Finishes a "Tile_" object: its turn, LockAngle45 on it and its children, and for "_lod2" the
// tree shader turn.
void FinishTileObject(plat::GameObject& obj, const MapObjectData& data);

}  // namespace Client
