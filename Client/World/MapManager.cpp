/*
 * Reads map records and tile templates into stores, places templates on the tiles near the view,
 * and keeps a 3 by 3 block of small and of large scenery pieces around it, plus one dynamic piece.
 * Loading is asynchronous, and a file's records go in whole or not at all. RefreshAroundView
 * starts a step once templates are in: UpdateTile fills the m_current_map_data stores for the
 * current detail level, then UpdatePiece builds pieces from them, so that order matters.
 * m_force_update_once makes every stage rebuild even when no cell border was crossed. Pieces are
 * held weakly, so each use checks that the piece still exists.
 */
#include "Client/World/MapManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Client/World/DataString.h"
#include "Client/World/LevelDetailComponents.h"
#include "Client/World/MapCell.h"
#include "Client/World/WorldCamera.h"
#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Catalog/TextAsset.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"

namespace Client {

namespace {

// A window wider than this many tiles either side is refused: piece widths come from content.
constexpr int kMaxWindowHalf = 32;

// Truncates toward zero, so 1.9 gives 1 and -0.9 gives 0. NaN fails every comparison and ends up
// as 0.
int Trunc(float v) {
  // Cell indices of a sane world fit easily; anything else (NaN, huge) is pinned, never UB.
  if (!(std::fabs(v) < 2.0e9f)) return v > 0 ? 2000000000 : (v < 0 ? -2000000000 : 0);
  return static_cast<int>(v);
}

// Widths divide positions all over the streaming code, so zero, negative, infinite and NaN values
// are kept out here.
bool GoodWidth(float w) { return std::isfinite(w) && w > 0.0f; }

}  // namespace

void MapTownItem::Reflect(plat::TypeBuilder<MapTownItem>& t) {
  t.Constructor<plat::Vector2, float>()
      .Field("m_pos", &MapTownItem::m_pos)
      .Field("m_remove_grove_distance", &MapTownItem::m_remove_grove_distance);
}

// ---- loading ----

void MapManager::SetMapWidth(int width) {
  // The text brief reader uses this width as its row width, and a record index cannot be split
  // into row and column with a width below 1.
  if (width < 1) {
    plat::Console::Error("MapManager.SetMapWidth: a server width below 1 (" + std::to_string(width) + ") is ignored");
    return;
  }
  // ReadBriefBytes reads the width when a file arrives, not when it was requested, so a change
  // also affects loads still under way. Records already stored keep their coordinates.
  m_server_width = width;
}

// Without a level-of-detail camera the level is 0, which ReadData treats as full detail.
int MapManager::CurrentLod() {
  LevelDetailCamera* cam = LevelDetailCamera::instance();
  return cam ? cam->GetCurrentLodLevel() : 0;
}

// The callers' lambdas capture a plain this. That holds only because the weak self is tested
// before read is called; if the manager is gone by then, the file is dropped. The view passed to
// read must not outlive the call, since the asset is released right after it.
void MapManager::Load(const std::string& path, std::function<void(std::string_view)> read) {
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) {
    plat::Console::Error("MapManager: no asset service to load \"" + path + "\"");
    return;
  }
  assets->LoadAssetAsync<plat::TextAsset>(
      path, [self = plat::MakeWeak(this), path, read = std::move(read)](const std::shared_ptr<Tavorine::IAsset>& h) {
        const plat::TextAsset* text = h ? h->asset<plat::TextAsset>() : nullptr;
        if (!text)
          plat::Console::Error("MapManager: \"" + path + "\" is no text asset");
        else if (self.get())
          read(text->text());
        if (h) h->Release();  // the records are copied out: the file's bytes need not stay
      });
}

// Parses into a local list first, so an error leaves m_dict_map_tile_brief as it was. The return
// value tells the caller whether to run its callback.
bool MapManager::ReadBriefBytes(std::string_view bytes, int sx, int sy, bool text, std::string_view name) {
  std::vector<TileSimple> recs;
  const BriefPlacement at{sx, sy, m_server_width, m_tile_width};
  MapReadError err = text ? ReadBriefText(bytes, at, recs) : ReadBriefBinary(bytes, at, recs);
  if (!err.failed() && text) {
    // The text form refuses a tile it already has (the binary form keeps the first record).
    std::unordered_map<std::string, bool> seen;
    // Two kinds of duplicate are caught: a tile stored from an earlier file, and one that occurs
    // twice in this file, which only the seen map can show because nothing has been stored yet.
    for (const TileSimple& t : recs) {
      const std::string key = GetDataKey(t.m_x, t.m_y);
      if (m_dict_map_tile_brief.contains(key) || !seen.emplace(key, true).second) {
        err.message = "brief text: tile " + key + " is already read";
        break;
      }
    }
  }
  if (err.failed()) {
    plat::Console::Error("MapManager: \"" + std::string(name) + "\": " + err.message + "; nothing of it is kept");
    return false;
  }
  // emplace refuses a key that is present, which is how the first binary record wins. The key is
  // built from two ints, which a move leaves unchanged, so the order in which the arguments are
  // evaluated does not matter.
  for (TileSimple& t : recs) m_dict_map_tile_brief.emplace(GetDataKey(t.m_x, t.m_y), std::move(t));
  return true;
}

// The lod is written into every object read and is the level at the time of the request, which may
// differ from the current one when the file arrives.
bool MapManager::ReadTileBytes(std::string_view bytes, int lod, bool text, std::string_view name) {
  std::vector<TileTemplate> temps;
  const MapReadError err = text ? ReadTileText(bytes, lod, m_tile_width, m_tile_piece_count_in_row, temps)
                                : ReadTileBinary(bytes, lod, m_tile_width, m_tile_piece_count_in_row, temps);
  if (err.failed()) {
    plat::Console::Error("MapManager: \"" + std::string(name) + "\": " + err.message + "; nothing of it is kept");
    return false;
  }
  // All three stores get the same ids. The brief store receives an empty TileData for each, so a
  // listing shows its ids with no objects below them.
  Store plane, adorning, brief;
  plane.reserve(temps.size()), adorning.reserve(temps.size()), brief.reserve(temps.size());
  for (TileTemplate& t : temps) {
    plane.emplace(t.id, std::move(t.plane));
    adorning.emplace(t.id, std::move(t.adorning));
    brief.emplace(t.id, TileData());
  }
  // The stores change only now, whole: scenery built while the file loaded kept the old ones.
  // Tiles placed from the old templates go, and the next step rebuilds from the new ones.
  m_dict_map_tile_sample_data_tile_plane = std::move(plane);
  m_dict_map_tile_sample_data_adorning = std::move(adorning);
  m_dict_map_tile_sample_data_brief = std::move(brief);
  // On a reload, placed tiles must be cleared because DoReadData carries over any tile it finds
  // and would keep the old scenery. The detail and brief stores of placed tiles can stay, since
  // they are made from brief records and not from templates. On a first load nothing has been
  // placed from a template yet.
  if (m_load_data_done) {
    m_current_map_data_adorning.clear();
    m_current_map_data_tile_plane.clear();
    m_force_update_once = true;
  }
  m_load_data_done = true;
  return true;
}

void MapManager::ReadMapBriefDataFromFile2(const std::string& path, int sx, int sy, Action action) {
  Load(path, [this, path, sx, sy, action](std::string_view bytes) {
    // The callback runs only when the file was accepted; a failure is logged and the caller hears
    // nothing.
    if (ReadBriefBytes(bytes, sx, sy, false, path) && action) action();
  });
}

void MapManager::ReadMapDataFromFile2(const std::string& path, Action action) {
  // Taken now rather than in the callback, so the objects carry the level for which this file was
  // asked.
  const int lod = CurrentLod();
  Load(path, [this, path, lod, action](std::string_view bytes) {
    if (ReadTileBytes(bytes, lod, false, path) && action) action();
  });
}

void MapManager::ReadMapBriefDataFromFile(const std::string& path, int sx, int sy, Action action) {
  Load(path, [this, path, sx, sy, action](std::string_view text) {
    if (!ReadBriefBytes(text, sx, sy, true, path)) return;
    const std::string listing = BriefListing();  // the callback may take the manager with it
    if (action) action();
    WriteListing(kBriefListing, listing);
  });
}

void MapManager::ReadMapDataFromFile(const std::string& path, Action action) {
  const int lod = CurrentLod();
  Load(path, [this, path, lod, action](std::string_view text) {
    if (!ReadTileBytes(text, lod, true, path)) return;
    // Built before the callback, which may destroy the manager and its stores.
    const std::string listing = TileListing();
    if (action) action();
    WriteListing(kTileListing, listing);
  });
}

std::string MapManager::BriefListing() const {
  std::string s = "brief\r\n";
  for (const auto& [key, t] : m_dict_map_tile_brief) {
    s += '\t' + key + '\t' + t.m_tile_id + '\t' + Tavorine::FormatFloatRoundTrip(t.m_tile_width) + "\r\n";
    s += std::string(" bridge ") + (t.m_enable_bridge ? "True" : "False") + "\r\n";
  }
  return s;
}

// Each title is written without a line break, so the first id follows it on the same line after a
// tab. Object names are indented by one tab more than their template's id.
std::string MapManager::TileListing() const {
  std::string s;
  auto store = [&s](const char* title, const Store& st) {
    s += title;
    for (const auto& [id, t] : st) {
      s += '\t' + id + "\r\n";
      for (const MapObjectPtr& o : t.m_map_obj_data_list()) s += "\t\t" + o->m_prefab_id + "\r\n";
    }
  };
  store("tile_plane", m_dict_map_tile_sample_data_tile_plane);
  store("adorning", m_dict_map_tile_sample_data_adorning);
  store("brief", m_dict_map_tile_sample_data_brief);
  return s;
}

// The listings go to the cache folder, never into the read-only content: a listing is only for
// people reading along, and a failure to write it is logged after the data are in.
void MapManager::WriteListing(const char* file, const std::string& text) {
  namespace fs = std::filesystem;
  const std::string dir = plat::Application::temporaryCachePath();
  std::error_code ec;
  // The overload with an error code returns false instead of throwing, so an unreadable folder is
  // logged like a missing one.
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    plat::Console::Error(std::string("MapManager: no cache folder for the listing ") + file);
    return;
  }
  const fs::path path = fs::path(dir) / file;
  // Binary mode keeps the "\r\n" already in the text from becoming "\r\r\n" on Windows; truncation
  // replaces the listing of the previous load.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), std::streamsize(text.size()));
  if (!out) plat::Console::Error("MapManager: the listing " + path.string() + " could not be written");
}

// ---- queries ----

std::string MapManager::GetMapProvinceName(plat::Vector2 pos) const {
  // Finds the tile by rounding down, then the half of the tile on each axis. With width 180, (200,
  // 300) is tile (1, 1) with 20 and 120 left over, so qx is 0, qz is 1 and the name index is 2.
  // Rounding down puts x = -10 on tile -1, at 170 from its low edge. A place without a brief
  // record gives an empty name.
  const float w = m_tile_width;
  const float fx = std::floor(pos.x / w), fz = std::floor(pos.y / w);
  // Checked before the casts, because converting a float outside the int range is undefined. The
  // negated form also catches NaN.
  if (!(std::fabs(fx) < 2.0e9f && std::fabs(fz) < 2.0e9f)) return "";
  const TileSimple* t = m_dict_map_tile_brief.find(GetDataKey(int(fx), int(fz)));
  if (!t) return "";
  // Close to a tile edge, float rounding can put the quotient just outside 0 to 2 or exactly on 2;
  // the clamp keeps the index within the four names.
  const int qx = std::clamp(int(std::floor((pos.x - w * fx) / (w / 2.0f))), 0, 1);
  const int qz = std::clamp(int(std::floor((pos.y - w * fz) / (w / 2.0f))), 0, 1);
  const std::size_t q = std::size_t(qx + 2 * qz);
  return q < t->m_province_name_array.size() ? t->m_province_name_array[q] : std::string();
}

std::vector<std::shared_ptr<ProvinceName>> MapManager::GetMapProvinceNameStruct() const {
  // Results come in the order the records were added. The objects are copies and do not follow
  // later changes to the brief records.
  std::vector<std::shared_ptr<ProvinceName>> out;
  for (const auto& [key, t] : m_dict_map_tile_brief)
    if (t.m_show_province_name)
      out.push_back(std::make_shared<ProvinceName>(t.GetWorldPos(),
                                                   t.m_province_name_array[0]));
  return out;
}

int MapManager::GetMapZone(plat::Vector2 pos) const {
  int n = 0;
  if (!DataToInt(GetMapProvinceName(pos), n)) return 0;
  // For a name that reads as 300203 the remainder is 3 and the zone 4. A number from zero up gives
  // at least 1, so 0 is left to mean that the name is no number.
  return n % 300200 + 1;
}

int MapManager::GetMapZoneLevel(plat::Vector2 pos) const {
  int n = 0;
  if (!DataToInt(GetMapProvinceName(pos), n)) return 0;
  // The remainder picks the level: 300207 leaves 7 and gives level 2, 300209 leaves 9 and gives
  // level 3. A negative number leaves zero or a negative remainder, and a negative one also ends
  // at 3. As in GetMapZone, 0 means no number.
  const int r = n % 300200;
  if (r >= 0 && r <= 5) return 1;
  if (r >= 6 && r <= 8) return 2;
  return 3;
}

// ---- streaming ----

void MapManager::RefreshAroundView() {
  if (!m_load_data_done) return;
  WorldCamera* cam = WorldCamera::Existing();
  // Nothing is streamed while the camera travels to a position, so the places it passes are not
  // built; the first call after it arrives catches up.
  if (!cam || cam->IsMovingToPos()) return;
  UpdateViewCenter(cam->viewCenter);
}

void MapManager::UpdatePieceWidth(float piece_width, float piece_plane_width) {
  // Both widths are accepted or neither, so the two piece layers never run on a half-applied
  // change.
  if (!GoodWidth(piece_width) || !GoodWidth(piece_plane_width)) {
    plat::Console::Error("MapManager.UpdatePieceWidth: piece widths must be positive numbers; kept " +
                         Tavorine::FormatFloatRoundTrip(m_piece_width) + ", " +
                         Tavorine::FormatFloatRoundTrip(m_piece_plane_width));
    return;
  }
  // Piece keys are cell indices, and the same index means another place under another width. A
  // change therefore has to discard every piece, while setting equal values costs nothing.
  if (piece_width != m_piece_width || piece_plane_width != m_piece_plane_width) m_force_update_once = true;
  m_piece_width = piece_width;
  m_piece_plane_width = piece_plane_width;
}

void MapManager::UpdateViewCenter(plat::Vector2 pos) {
  m_current_view_center = pos;
  // Must come before UpdatePiece: new pieces copy their object lists from the stores filled here,
  // and would otherwise be cut from the window of the previous position.
  UpdateTile(pos);
  const plat::Vector2 before = m_current_piece_center, large = m_current_large_piece_center;
  UpdatePiece(pos);
  if (before != m_current_piece_center || large != m_current_large_piece_center || m_force_update_once) {
    // Only on a cell crossing, for people following a run (debug level).
    if (auto log = Tavorine::CoreUtils::logService())
      log->Debug("MapManager: scenery around (" + Tavorine::FormatFloatRoundTrip(pos.x) + ", " +
                 Tavorine::FormatFloatRoundTrip(pos.y) + "): " + std::to_string(m_map_piece.size()) + " small and " +
                 std::to_string(m_map_piece_large.size()) + " large pieces");
  }
  // Cleared only after both steps have read it. UpdateTile and UpdatePiece do not clear it
  // themselves, so calling them directly leaves the next full step forced.
  m_force_update_once = false;
}

// Snaps a position to the centre of its cell. With w = 180, x = 200 truncates to index 1 and gives
// 90 + 180 = 270. For positions from zero up, dividing that centre by w and truncating gives the
// index back, which the callers rely on.
plat::Vector2 MapManager::GetCenterByPos(plat::Vector2 pos, float w) {
  return {w / 2.0f + static_cast<float>(Trunc(pos.x / w)) * w, w / 2.0f + static_cast<float>(Trunc(pos.y / w)) * w};
}

void MapManager::UpdateTile(plat::Vector2 pos) {
  const plat::Vector2 c = GetCenterByPos(pos, m_piece_width);
  // The data window moves in steps of the small piece width but is centred on a tile index. A
  // change of detail level alone does not pass this test; it takes effect at the next crossing or
  // when m_force_update_once is set.
  if (c != m_current_tile_center || m_force_update_once) {
    ReadData(Trunc(c.x / m_tile_width), Trunc(c.y / m_tile_width), CurrentLod());
    m_current_tile_center = c;
  }
}

// Three layers follow the view, each with its own cell size and remembered centre: large pieces,
// small pieces and the dynamic piece, which steps by single tiles. Crossing a border of one layer
// leaves the others alone unless the update is forced.
void MapManager::UpdatePiece(plat::Vector2 pos) {
  const bool forced = m_force_update_once;
  plat::Vector2 c = GetCenterByPos(pos, m_piece_plane_width);
  if (c != m_current_large_piece_center || forced) {
    DoUpdateLargePiece(Trunc(c.x / m_piece_plane_width), Trunc(c.y / m_piece_plane_width), forced);
    m_current_large_piece_center = c;
  }
  c = GetCenterByPos(pos, m_piece_width);
  if (c != m_current_piece_center || forced) {
    DoUpdatePiece(Trunc(c.x / m_piece_width), Trunc(c.y / m_piece_width), forced);
    m_current_piece_center = c;
  }
  const int lod = CurrentLod();
  c = GetCenterByPos(pos, m_tile_width);
  if (c != m_current_dynamic_piece_center || forced) {
    DoUpdateDynamicPiece(Trunc(c.x / m_tile_width), Trunc(c.y / m_tile_width), forced, lod);
    m_current_dynamic_piece_center = c;
  }
}

void MapManager::ReadData(int x, int y, int lod) {
  // Each known level fills the stores it uses and clears those it does not, so of the adorning,
  // detail and brief stores only one holds anything afterwards. GetDataInRange depends on this, as
  // it joins all three.
  switch (lod) {
    case 0:
    case 1: {
      m_current_map_data_tile_detail.clear();
      m_current_map_data_tile_brief.clear();
      DoReadData(m_dict_map_tile_sample_data_adorning, m_current_map_data_adorning, x, y, m_piece_width, false);
      // Planes use the large piece width for their window because the large pieces draw from this
      // store.
      DoReadData(m_dict_map_tile_sample_data_tile_plane, m_current_map_data_tile_plane, x, y, m_piece_plane_width, false);
      break;
    }
    case 2:
    case 4:
      m_current_map_data_adorning.clear();
      m_current_map_data_tile_brief.clear();
      m_current_map_data_tile_plane.clear();
      DoReadDataFromTileBrief(m_current_map_data_tile_detail, x, y, lod);
      break;
    // Unlike levels 2 and 4, this level and level 5 leave the plane store as it is, so large
    // pieces created now can still take planes placed earlier.
    case 3:
      m_current_map_data_adorning.clear();
      m_current_map_data_tile_brief.clear();
      DoReadDataFromTileBrief(m_current_map_data_tile_detail, x, y, lod);
      break;
    case 5:
      m_current_map_data_adorning.clear();
      m_current_map_data_tile_detail.clear();
      DoReadDataFromTileBrief(m_current_map_data_tile_brief, x, y, lod);
      break;
    default:
      break;  // no such level: the stores stay
  }
}

// Gives half the window in tiles, one and a half pieces rounded up. With 180 wide tiles, a piece
// width of 180 gives 2 and 360 gives 3. DoReadData turns 2 into three tiles a side, x - 1 to x +
// 1. A result that is zero or NaN gives 0, which makes the loops run over nothing.
int MapManager::WindowHalf(float w) const {
  const float tiles = std::ceil(w / m_tile_width);
  const float a = std::ceil(tiles * 3.0f * 0.5f);
  if (!(a > 0.0f)) return 0;
  return a > float(kMaxWindowHalf) ? kMaxWindowHalf : int(a);
}

// Builds the new window in a fresh store: tiles still inside are carried over, new ones are
// placed, and those outside vanish with the old store.
void MapManager::DoReadData(const Store& templates, Store& store, int x, int y, float w, bool read_half) {
  const int a = WindowHalf(w);
  Store next;
  for (int i = x - a + 1; i <= x + a - 1; ++i)
    for (int j = y - a + 1; j <= y + a - 1; ++j) {
      std::string key = GetDataKey(i, j);
      // Carrying a tile over keeps the same objects and avoids placing it again. The move leaves
      // the old entry without an object list, so the old store must not be read until it is
      // replaced below.
      if (TileData* kept = store.find(key)) {
        next.emplace(std::move(key), std::move(*kept));
        continue;
      }
      const TileSimple* brief = m_dict_map_tile_brief.find(key);
      if (!brief) continue;
      const TileData* temp = templates.find(brief->m_tile_id);
      // The tile stays out of the store, so its id is logged again and the lookup tried again each
      // time the window is rebuilt.
      if (!temp) {
        plat::Console::Log(plat::LogType::Log, brief->m_tile_id);
        continue;
      }
      // A deep copy is needed because GenerateMapObjectData changes objects in place. With the
      // sharing Clone, placing one tile would shift the template and every other tile that uses
      // it.
      TileData placed = read_half ? temp->DeepCloneHalf() : temp->DeepClone();
      placed.GenerateMapObjectData(i, j, brief->m_tile_rot, m_tile_width, brief->m_enable_bridge,
                                   brief->m_river_flow_direction);
      next.emplace(std::move(key), std::move(placed));
    }
  store = std::move(next);
}

// Stands one object in for a whole tile, at the tile's centre and with the tile's turn: tile id
// "A" at level 3 becomes asset "A_lod3". No template is needed. Nothing is carried over from the
// old store, because the asset name depends on the level.
void MapManager::DoReadDataFromTileBrief(Store& store, int x, int y, int lod) {
  const int a = WindowHalf(m_piece_width);
  Store next;
  const std::string suffix = "_lod" + std::to_string(lod);
  // This window reaches one tile further on the low side than the one in DoReadData: with a = 2 it
  // spans four tiles, x - 2 to x + 1.
  for (int i = x - a; i <= x + a - 1; ++i)
    for (int j = y - a; j <= y + a - 1; ++j) {
      std::string key = GetDataKey(i, j);
      const TileSimple* brief = m_dict_map_tile_brief.find(key);
      if (!brief) continue;
      TileData t;
      t.m_map_obj_data_list().push_back(std::make_shared<MapObjectData>(
          brief->m_tile_id + suffix, brief->GetWorldPos(), brief->m_tile_rot, plat::Vector3{1, 1, 1}, false, lod));
      next.emplace(std::move(key), std::move(t));
    }
  store = std::move(next);
}

namespace {

// The centre comes first, then the four sides, then the corners, so new pieces are created from
// the middle outward.
constexpr int kAround[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Removes pieces outside the 3 by 3 block, or all of them on a reset, then creates those missing
// from it. Keys are gathered first because erasing from the map while looping over it would
// invalidate the loop's iterator.
template <class Piece, class Create>
void UpdateLayer(std::map<int, plat::Weak<Piece>>& pieces, std::vector<int>& scratch, int x, int y, bool reset,
                 Create create) {
  int keep[9];
  for (int k = 0; k < 9; ++k) keep[k] = MapManager::GetPieceKey(x + kAround[k][0], y + kAround[k][1]);
  scratch.clear();
  for (auto& [key, piece] : pieces)
    if (reset || std::find(std::begin(keep), std::end(keep), key) == std::end(keep)) scratch.push_back(key);
  for (int key : scratch) {
    auto it = pieces.find(key);
    // Copied before the erase, which destroys the map's own entry. The key is out of the map by
    // the time DestroySelf runs.
    plat::Weak<Piece> piece = it->second;
    pieces.erase(it);
    if (Piece* p = piece.get()) p->DestroySelf();  // a piece already gone is only forgotten
  }
  for (int k = 0; k < 9; ++k) {
    const int px = x + kAround[k][0], py = y + kAround[k][1];
    if (!pieces.count(MapManager::GetPieceKey(px, py))) create(px, py);
  }
}

}  // namespace

// Small and large pieces share m_to_be_remove_key to save allocations. UpdateLayer empties it at
// the start and the two layers are updated one after the other, so no keys leak between them.
void MapManager::DoUpdatePiece(int x, int y, bool reset) {
  UpdateLayer(m_map_piece, m_to_be_remove_key, x, y, reset, [this](int px, int py) { CreateNewPiece(px, py); });
}

void MapManager::DoUpdateLargePiece(int x, int y, bool reset) {
  UpdateLayer(m_map_piece_large, m_to_be_remove_key, x, y, reset,
              [this](int px, int py) { CreateNewLargePiece(px, py); });
}

namespace {
std::string PieceName(const char* prefix, int x, int y) {
  return prefix + std::to_string(x) + "_" + std::to_string(y);
}
}  // namespace

void MapManager::CreateNewPiece(int x, int y) {
  const int key = GetPieceKey(x, y);
  if (m_map_piece.count(key)) return;
  plat::GameObject* go = plat::GameObject::Create(PieceName("MapPiece_", x, y));
  // The index names the cell's low corner, so half a cell is added for the centre: index 3 with
  // width 360 stands at 1260.
  go->transform().SetPosition({(float(x) + 0.5f) * m_piece_width, 0.0f, (float(y) + 0.5f) * m_piece_width});
  if (plat::Transform* root = GetLandRoot()) go->transform().SetParent(root, true);
  MapCellSmall* piece = go->AddComponent<MapCellSmall>();
  m_map_piece.emplace(key, plat::MakeWeak(piece));
  // The piece may outlive the manager, so it holds a weak reference and gets false once the
  // manager is gone. The test is set before AddObject and Refresh so that it is available to both.
  piece->SetInCityRangeFun([self = plat::MakeWeak(this)](plat::Vector2 p) {
    MapManager* m = self.get();
    return m && m->IsInCityRange(p);
  });
  piece->AddObject(GetDataInRange(piece->GetRect(m_piece_width)));
  piece->Refresh();
}

void MapManager::CreateNewLargePiece(int x, int y) {
  const int key = GetPieceKey(x, y);
  if (m_map_piece_large.count(key)) return;
  plat::GameObject* go = plat::GameObject::Create(PieceName("MapPieceLarge_", x, y));
  go->transform().SetPosition(
      {(float(x) + 0.5f) * m_piece_plane_width, 0.0f, (float(y) + 0.5f) * m_piece_plane_width});
  if (plat::Transform* root = GetLandRoot()) go->transform().SetParent(root, true);
  MapCellLarge* piece = go->AddComponent<MapCellLarge>();
  m_map_piece_large.emplace(key, plat::MakeWeak(piece));
  // Large pieces take only plane objects and get no city test, since groves are among the
  // adornments.
  piece->AddObject(GetTilePlaneDataInRange(piece->GetRect(m_piece_plane_width)));
  piece->Refresh();
}

// One piece serves the whole view. It is created on first use, or again if it has gone, and is
// refilled at every tile crossing, so the indices in its name are those of the tile where it was
// created.
void MapManager::DoUpdateDynamicPiece(int x, int y, bool reset, int lod) {
  MapCellDynamic* piece = m_dynamic_piece.get();
  if (!piece) {
    plat::GameObject* go = plat::GameObject::Create(PieceName("dynamic_piece_", x, y));
    if (plat::Transform* root = GetLandRoot()) go->transform().SetParent(root, true);
    piece = go->AddComponent<MapCellDynamic>();
    m_dynamic_piece = plat::MakeWeak(piece);
  }
  if (reset) piece->DestroySelf();
  piece->UpdatePiece(lod, m_tile_width, GetMapDataTile());
}

MapObjectList MapManager::GetDataInRange(const plat::Rect& rect) const {
  MapObjectList out;
  // The range test includes minimum edges and excludes maximum ones, so an object exactly on the
  // border of two neighbouring pieces goes to one of them only. The lists share the stored objects
  // rather than copying them.
  for (const Store* s : {&m_current_map_data_adorning, &m_current_map_data_tile_detail, &m_current_map_data_tile_brief})
    for (const auto& [key, t] : *s) t.GetMapObjDataInRange(rect, out);
  return out;
}

MapObjectList MapManager::GetTilePlaneDataInRange(const plat::Rect& rect) const {
  MapObjectList out;
  for (const auto& [key, t] : m_current_map_data_tile_plane) t.GetMapObjDataInRange(rect, out);
  return out;
}

// Levels 2 to 4 read the detail store, all others the brief one. After ReadData has run at level 0
// or 1 the brief store is empty, so the dynamic piece then has nothing to show.
const MapManager::Store& MapManager::GetMapDataTile() const {
  const int lod = CurrentLod();
  return lod >= 2 && lod <= 4 ? m_current_map_data_tile_detail : m_current_map_data_tile_brief;
}

// The root is looked up by path once and remembered weakly. If it is missing or has been
// destroyed, each call searches again; a null result leaves new pieces without a parent.
plat::Transform* MapManager::GetLandRoot() {
  if (plat::Transform* t = m_land_root.get()) return t;
  plat::GameObject* go = plat::GameObject::Find(m_land_root_path);
  m_land_root = go ? plat::MakeWeak(&go->transform()) : plat::Weak<plat::Transform>();
  return go ? &go->transform() : nullptr;
}

// ---- cities ----

void MapManager::UpdateGrove(float x, float y, float r) {
  // Reaches only the pieces that exist now. Pieces created later learn about cities through the
  // IsInCityRange test they are given.
  for (auto& [key, piece] : m_map_piece)
    if (MapCellSmall* p = piece.get()) p->UpdateGrove(x, y, r);
}

void MapManager::AddCity(const std::string& id, float x, float y, float r) {
  const plat::Vector2 pos(x, y);
  if (auto it = m_city_dict.find(id); it != m_city_dict.end()) {
    // A known city at the same position is left untouched, even when r differs. A city that has
    // moved is replaced, with its new distance.
    if (it->second->m_pos == pos) return;
    m_city_dict.erase(it);
  }
  // Stored before UpdateGrove, so a piece that calls IsInCityRange during the update already finds
  // the new city.
  m_city_dict.emplace(id, std::make_shared<MapTownItem>(pos, r));
  UpdateGrove(x, y, r);
}

bool MapManager::IsInCityRange(plat::Vector2 pos) const {
  // One city in range is enough, and the limit itself counts: with a distance of 50, a point
  // exactly 50 away is inside.
  for (const auto& [id, c] : m_city_dict)
    if ((pos - c->m_pos).magnitude() <= c->m_remove_grove_distance) return true;
  return false;
}

// ---- by name ----

void MapManager::Reflect(plat::TypeBuilder<MapManager>& t) {
  using M = MapManager;
  // Members are found by these strings, so a string has to stay as spelled even if its member is
  // renamed. Instance hands out a weak reference, which does not keep the manager alive.
  t.Static("Instance", +[] { return plat::MakeWeak(M::Instance()); })
      .Field("m_server_width", &M::m_server_width)
      .Field("m_tile_width", &M::m_tile_width)
      .Field("m_load_data_done", &M::m_load_data_done)
      .Field("m_force_update_once", &M::m_force_update_once)
      .Field("m_piece_width", &M::m_piece_width)
      .Field("m_piece_plane_width", &M::m_piece_plane_width)
      .Field("m_city_dict", &M::m_city_dict)
      .Method("SetMapWidth", &M::SetMapWidth)
      .Method("ClearMapTileBrief", &M::ClearMapTileBrief)
      .Method("ReadMapBriefDataFromFile2", &M::ReadMapBriefDataFromFile2)
      .Method("ReadMapDataFromFile2", &M::ReadMapDataFromFile2)
      .Method("ReadMapBriefDataFromFile", &M::ReadMapBriefDataFromFile)
      .Method("ReadMapDataFromFile", &M::ReadMapDataFromFile)
      .Method("GetMapProvinceName", &M::GetMapProvinceName)
      .Method("GetMapProvinceNameStruct", &M::GetMapProvinceNameStruct)
      .Method("GetMapZone", &M::GetMapZone)
      .Method("GetMapZoneLevel", &M::GetMapZoneLevel)
      .Method("RefreshAroundView", &M::RefreshAroundView)
      .Method("UpdatePieceWidth", &M::UpdatePieceWidth)
      .Method("UpdateTile", &M::UpdateTile)
      .Method("UpdatePiece", &M::UpdatePiece)
      .Method("UpdateGrove", &M::UpdateGrove)
      .Method("AddCity", &M::AddCity)
      .Method("RemoveCity", &M::RemoveCity)
      .Method("ClearCiity", &M::ClearCiity);
}

}  // namespace Client
