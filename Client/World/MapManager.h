#pragma once
// The world map's scenery singleton. It reads the brief data files (which template each tile
// shows) and the tile data file (the templates) into string-keyed stores, answers the game-rules
// module's province and zone queries, and once a tile data file has been read keeps the scenery in
// step with the world camera: whenever the view centre crosses into another cell it re-reads the
// placed data of the tiles around it for the camera's LOD level and rebuilds three layers of
// pieces (large ones with the ground planes, small ones with the groves, one dynamic piece with
// the far zoom levels' tile models). It also keeps the registered cities, around which groves
// are removed. Main thread only; the file reads complete in the asset service's callbacks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Client/World/MapData.h"
#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Object.h"
#include "Tavorine/Core/Scene/ScenoSingleton.h"

namespace plat {
class Transform;
}

namespace Client {

class MapCellSmall;
class MapCellLarge;
class MapCellDynamic;

// One registered city: groves within the radius of its ground point are removed.
class MapTownItem final : public plat::Object {
  PLAT_TYPE(MapTownItem, plat::Object, "Client.MapTownItem")

 public:
  static void Reflect(plat::TypeBuilder<MapTownItem>& t);
  MapTownItem() = default;
  MapTownItem(plat::Vector2 pos, float remove_grove_distance) : m_pos(pos), m_remove_grove_distance(remove_grove_distance) {}
  plat::Vector2 m_pos;
  float m_remove_grove_distance = 0.0f;
};

class MapManager final : public Tavorine::ScenoSingleton<MapManager> {
  PLAT_COMPONENT(MapManager, Tavorine::ScenoSingleton<MapManager>, "Client.MapManager")

 public:
  static void Reflect(plat::TypeBuilder<MapManager>& t);
  using Action = plat::Delegate<void()>;
  using Store = InsertionMap<TileData>;

  MapManager() = default;
  MapManager(const MapManager&) = delete;

  static constexpr const char* kBriefListing = "brief_data.txt";
  static constexpr const char* kTileListing = "tile_data.txt";
  static constexpr const char* DATA_DELIMITER_LEVEL_0 = "\x01";
  static constexpr const char* DATA_DELIMITER_LEVEL_1 = "\x02";
  static constexpr const char* DATA_DELIMITER_LEVEL_2 = "\x03";
  static constexpr const char* DATA_DELIMITER_LEVEL_3 = "\x04";
  static constexpr const char* DATA_DELIMITER_LEVEL_4 = "\x05";

  // ---- fields, in order ----
  int m_server_width = 30;
  float m_tile_width = 180.0f;
  plat::Vector2 m_current_tile_center{0.0f, 0.0f};
  int m_tile_piece_count_in_row = 3;
  bool m_load_data_done = false;
  bool m_force_update_once = false;
  InsertionMap<TileSimple> m_dict_map_tile_brief;
  Store m_dict_map_tile_sample_data_adorning;
  Store m_dict_map_tile_sample_data_tile_plane;
  Store m_dict_map_tile_sample_data_brief;
  Store m_current_map_data_adorning;
  Store m_current_map_data_tile_plane;
  Store m_current_map_data_tile_detail;
  Store m_current_map_data_tile_brief;
  plat::Vector2 m_current_piece_center{0.0f, 0.0f};
  plat::Vector2 m_current_large_piece_center{0.0f, 0.0f};
  plat::Vector2 m_current_dynamic_piece_center{0.0f, 0.0f};
  plat::Weak<MapCellDynamic> m_dynamic_piece;
  plat::Weak<plat::Transform> m_land_root;
  float m_piece_width = 45.0f;
  float m_piece_plane_width = 90.0f;
  std::string m_land_root_path = "SceneObject/land_root";
  std::map<int, plat::Weak<MapCellSmall>> m_map_piece;
  std::map<int, plat::Weak<MapCellLarge>> m_map_piece_large;
  std::vector<int> m_to_be_remove_key;
  std::map<std::string, std::shared_ptr<MapTownItem>> m_city_dict;
  plat::Vector2 m_current_view_center{0.0f, 0.0f};

  // ---- loading (the module's) ----
  void SetMapWidth(int width);
  void ClearMapTileBrief() { m_dict_map_tile_brief.clear(); }
  // Loads the text asset, reads it as a binary brief file of block (server_x, server_y), then
  // calls `action`. A bad file is logged and commits nothing; `action` is then not called.
  void ReadMapBriefDataFromFile2(const std::string& map_data_path, int server_x, int server_y, Action action);
  // Takes the camera's LOD level now, loads and reads a binary tile data file, replaces the three
  // template stores, sets m_load_data_done and calls `action`.
  void ReadMapDataFromFile2(const std::string& tile_data_path, Action action);
  // The same for the text forms, each followed by its listing in the cache folder.
  void ReadMapBriefDataFromFile(const std::string& map_data_path, int server_x, int server_y, Action action);
  void ReadMapDataFromFile(const std::string& tile_data_path, Action action);

  // The same reads straight from bytes (what the asset callbacks run); false and logged on a bad
  // file, with nothing committed.
  bool ReadBriefBytes(std::string_view bytes, int server_x, int server_y, bool text, std::string_view name);
  bool ReadTileBytes(std::string_view bytes, int lod, bool text, std::string_view name);

  // ---- queries (ground points (x, z)) ----
  static std::string GetDataKey(int x, int y) { return MapTileKey(x, y); }
  std::string GetMapProvinceName(plat::Vector2 pos) const;
  std::vector<std::shared_ptr<ProvinceName>> GetMapProvinceNameStruct() const;
  int GetMapZone(plat::Vector2 pos) const;
  int GetMapZoneLevel(plat::Vector2 pos) const;

  // ---- streaming ----
  // The per-frame step: with a tile data file read and the camera not moving to a position,
  // UpdateViewCenter at the camera's view centre.
  void RefreshAroundView();
  // Sets both widths; a change forces the next view-centre update to rebuild everything. A width
  // that is not a positive number is logged and ignored.
  void UpdatePieceWidth(float piece_width, float piece_plane_width);
  void UpdateViewCenter(plat::Vector2 pos);
  void UpdateTile(plat::Vector2 pos);
  void UpdatePiece(plat::Vector2 pos);
  void UpdateGrove(float city_pos_x, float city_pos_y, float remove_grove_distance);

  // ---- cities ----
  void AddCity(const std::string& city_id, float city_pos_x, float city_pos_y, float remove_grove_distance);
  void RemoveCity(const std::string& city_id) { m_city_dict.erase(city_id); }
  void ClearCiity() { m_city_dict.clear(); }
  bool IsInCityRange(plat::Vector2 pos) const;

  // ---- internal ----
  void ReadData(int x, int y, int lod);
  void DoReadData(const Store& templates, Store& store, int x, int y, float w, bool read_half);
  void DoReadDataFromTileBrief(Store& store, int x, int y, int lod);
  void DoUpdatePiece(int x, int y, bool reset);
  void DoUpdateLargePiece(int x, int y, bool reset);
  void DoUpdateDynamicPiece(int x, int y, bool reset, int lod);
  void CreateNewPiece(int x, int y);
  void CreateNewLargePiece(int x, int y);
  MapObjectList GetDataInRange(const plat::Rect& rect) const;
  MapObjectList GetTilePlaneDataInRange(const plat::Rect& rect) const;
  const Store& GetMapDataTile() const;
  plat::Transform* GetLandRoot();
  static plat::Vector2 GetCenterByPos(plat::Vector2 pos, float w);
  static int GetPieceKey(int x, int y) { return x + 256 * y + 257; }
  // Half the side of the tile window read for width w: ceil(ceil(w / tile width) x 3 x 0.5).
  int WindowHalf(float w) const;

  void Update() override { RefreshAroundView(); }

 private:
  void Load(const std::string& path, std::function<void(std::string_view bytes)> read);
  static int CurrentLod();
  static void WriteListing(const char* file, const std::string& text);
  std::string BriefListing() const;
  std::string TileListing() const;
};

}  // namespace Client
