#pragma once
// The records of the world map's two data files and their readers. The brief data file says for
// every tile of one server block which tile template it shows, turned how far, with which bridge,
// river-flow and province-name data; the tile data file holds every tile template: its plane
// pieces and adornments in tile coordinates (0..180 on x and z, origin at the low corner). Each
// has a binary form (little-endian, strings with a 7-bit length prefix) and a text form on the
// separators of the level-delimited data string. The readers parse into temporaries and either
// give every record or an error naming the byte offset: the files come with downloaded content.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/Object.h"

namespace Client {

// "x_y", with "-" before a negative number.
std::string MapTileKey(int x, int y);

// One brief record.
struct TileSimple {
  static constexpr int m_province_name_count = 4;
  int m_x = 0, m_y = 0;
  float m_tile_width = 180.0f;
  std::string m_tile_id;
  float m_tile_rot = 0.0f;
  bool m_enable_bridge = true;  // carried; nothing acts on it
  bool m_river_flow_direction = false;
  bool m_show_province_name = false;
  // By quadrant: index qx + 2 qz (0 the low corner, 1 high x, 2 high z, 3 the far corner).
  // A fixed four: a record is never short of a quadrant, and reading one allocates no list.
  std::array<std::string, m_province_name_count> m_province_name_array;

  TileSimple() = default;
  TileSimple(int x, int y, std::string id, float rot, bool enable_brigde, bool river_flow_direction,
             bool show_province_name, std::vector<std::string> province_name_array, float tile_width);
  // The tile's centre.
  plat::Vector3 GetWorldPos() const {
    return {m_tile_width * (static_cast<float>(m_x) + 0.5f), 0.0f, m_tile_width * (static_cast<float>(m_y) + 0.5f)};
  }
};

// One scenery object: tile coordinates in a template, world coordinates once placed.
struct MapObjectData {
  std::string m_prefab_id;
  plat::Vector3 m_pos{0.0f, 0.0f, 0.0f};
  float m_rot_y = 0.0f;
  plat::Vector3 m_scale{1.0f, 1.0f, 1.0f};
  bool m_river_flow_direction = true;
  int m_lod = -1;

  MapObjectData() = default;
  MapObjectData(std::string prefab_id, plat::Vector3 pos, float rot_y, plat::Vector3 scale, bool river_flow_direction,
                int lod)
      : m_prefab_id(std::move(prefab_id)), m_pos(pos), m_rot_y(rot_y), m_scale(scale),
        m_river_flow_direction(river_flow_direction), m_lod(lod) {}
};
using MapObjectPtr = std::shared_ptr<MapObjectData>;
using MapObjectList = std::vector<MapObjectPtr>;

// One tile template, or the placed objects of one tile.
class TileData {
 public:
  TileData() : list_(std::make_shared<MapObjectList>()) {}
  MapObjectList& m_map_obj_data_list() { return *list_; }
  const MapObjectList& m_map_obj_data_list() const { return *list_; }

  // Places the template's own objects on tile (tile_x, tile_y), in place: turned by rot_y about
  // the tile's centre, moved onto the tile, the turn added, and each river flag kept when it
  // equals the tile's flag and inverted otherwise. The bridge flag has no effect.
  void GenerateMapObjectData(int tile_x, int tile_y, float rot_y, float tile_width, bool enable_bridge,
                             bool river_flow_direction);
  // The objects whose ground point (x, z) lies in the rectangle, minimum edges in and maximum
  // edges out, in list order: the same objects, not copies. Appends to `out`.
  void GetMapObjDataInRange(const plat::Rect& range_rect, MapObjectList& out) const;
  MapObjectList GetMapObjDataInRange(const plat::Rect& range_rect) const {
    MapObjectList out;
    GetMapObjDataInRange(range_rect, out);
    return out;
  }
  // A new template with a copy of every object.
  TileData DeepClone() const;
  // A new template that keeps each object (as a copy) when a draw from {0, 1} gives 0.
  TileData DeepCloneHalf() const;
  // Shares the object list.
  TileData Clone() const { return *this; }

 private:
  std::shared_ptr<MapObjectList> list_;
};

// A map keyed by text that enumerates in insertion order (the order the records were added).
template <class V>
class InsertionMap {
 public:
  V* find(std::string_view key) {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const V* find(std::string_view key) const { return const_cast<InsertionMap*>(this)->find(key); }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // False (and nothing changed) when the key is present.
  bool emplace(std::string key, V value) {
    auto [it, fresh] = index_.try_emplace(key, items_.size());
    if (!fresh) return false;
    items_.emplace_back(std::move(key), std::move(value));
    return true;
  }
  void clear() {
    items_.clear();
    index_.clear();
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void reserve(std::size_t n) {
    items_.reserve(n);
    index_.reserve(n);
  }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::pair<std::string, V>> items_;
  std::unordered_map<std::string, std::size_t> index_;
};

// A tile's centre and its quadrant-0 province name.
class ProvinceName final : public plat::Object {
  PLAT_TYPE(ProvinceName, plat::Object, "Client.ProvinceName")

 public:
  static void Reflect(plat::TypeBuilder<ProvinceName>& t);
  ProvinceName() = default;
  ProvinceName(plat::Vector3 pos, std::string name) : m_pos(pos), m_province_name(std::move(name)) {}
  plat::Vector3 m_pos;
  std::string m_province_name;
};

// ---- readers ----

struct MapReadError {
  std::string message;  // what went wrong, with the byte offset or the record
  bool failed() const { return !message.empty(); }
};

// Where a brief file's records go: block (serverX, serverY) of serverWidth tiles a side.
struct BriefPlacement {
  int serverX = 0, serverY = 0;
  int serverWidth = 30;
  float tileWidth = 180.0f;
};

// Binary brief file: int32 count, int32 rowWidth (1 or more), then count records; record i is
// tile (i mod rowWidth + sx W, i div rowWidth + sy W). Records in file order; a count below 0, a
// row width below 1 or a record cut short is an error.
MapReadError ReadBriefBinary(std::string_view bytes, const BriefPlacement& at, std::vector<TileSimple>& out);
// Text brief file: records on U+0003, fields on U+0002 (empty ones dropped): id, turn, bridge,
// river flow, show flag ("1" true), then the names on U+0001: one fills all four quadrants,
// fewer than four are padded with "", none (no sixth field) leaves four empty names. The server
// width is the row width. A record of fewer than five fields or a turn that is no number is an
// error.
MapReadError ReadBriefText(std::string_view text, const BriefPlacement& at, std::vector<TileSimple>& out);

// One template of a tile data file, sorted: plane pieces then the adornments whose asset name
// does not contain "Grove"; the "Grove" adornments.
struct TileTemplate {
  std::string id;
  TileData plane, adorning;
};
// Binary tile data file: int32 count, then per template its id, its plane pieces (asset, turn,
// scale) on the tile's n x n grid, its adornments (asset, position from the tile's centre, turn,
// scale, flow byte). Every object gets `lod`. A duplicate id is an error.
MapReadError ReadTileBinary(std::string_view bytes, int lod, float tileWidth, int piecesInRow,
                            std::vector<TileTemplate>& out);
// Text tile data file: templates on U+0005, exactly three parts on U+0004 (empty ones kept): id,
// plane asset names on U+0003, adornments on U+0003, each an asset name and placements of 7 or 8
// numbers (x, y, z, turn, sx, sy, sz[, flow]) on U+0002 / U+0001, positions taken as written; a
// flow of "-1" is false. A "_tree_" asset that is no "Grove" gets the one shared tree asset.
MapReadError ReadTileText(std::string_view text, int lod, float tileWidth, int piecesInRow,
                          std::vector<TileTemplate>& out);

inline constexpr const char* kSharedTreeAsset = "Tile_31e-f890-446d-b07b-3fc2a7cf9c82_tree_0";

}  // namespace Client
