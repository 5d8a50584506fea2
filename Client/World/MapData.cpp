/*
 * Reads the map's tile files, in binary or text form, and turns tile templates into placed
 * objects. Brief data says which template stands on which tile and how it is turned; tile data
 * holds the templates themselves, with positions inside one tile. GenerateMapObjectData moves a
 * template's objects to world positions in place, so it must work on a DeepClone or DeepCloneHalf
 * if the template is to be used again. The readers build their result in a local list and hand it
 * over only at the end, so on an error the caller's list is unchanged.
 */
#include "Client/World/MapData.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "Client/World/ClientUtils.h"
#include "Client/World/DataString.h"
#include "Client/World/MapByteReader.h"
#include "Platform/Math/Random.h"
#include "Platform/Runtime/CallbackShapes.h"
#include "Platform/Runtime/TypeBuilder.h"

namespace Client {
namespace {
// The interpreter set-up's "ProvinceName" callback shape: a module function handed a province name.
[[maybe_unused]] const bool kProvinceNameShape =
    plat::DeclareShape<void(std::shared_ptr<ProvinceName>), void(const std::shared_ptr<ProvinceName>&),
                       void(ProvinceName*)>("ProvinceName");
}  // namespace

// For example 3 and -4 give "3_-4". An int takes at most 11 characters, so the longest key has 23
// and the conversions cannot run out of room.
std::string MapTileKey(int x, int y) {
  char buf[32];
  char* p = std::to_chars(buf, buf + 12, x).ptr;
  *p++ = '_';
  p = std::to_chars(p, buf + sizeof buf, y).ptr;
  return std::string(buf, p);
}

TileSimple::TileSimple(int x, int y, std::string id, float rot, bool enable_brigde, bool river_flow_direction,
                       bool show_province_name, std::vector<std::string> province_name_array, float tile_width)
    : m_x(x), m_y(y), m_tile_width(tile_width), m_tile_id(std::move(id)), m_tile_rot(rot),
      m_enable_bridge(enable_brigde), m_river_flow_direction(river_flow_direction),
      m_show_province_name(show_province_name) {
  // Fewer names leave the last quadrants empty; more are ignored.
  for (std::size_t q = 0; q < province_name_array.size() && q < m_province_name_array.size(); ++q)
    m_province_name_array[q] = std::move(province_name_array[q]);
}

// ---- TileData ----

void TileData::GenerateMapObjectData(int tile_x, int tile_y, float rot_y, float tile_width, bool /*enable_bridge*/,
                                     bool river_flow_direction) {
  // Turns the objects about the tile's centre, then shifts them to the tile. With width 180, tile
  // (1, 0) and a turn of 90, an object at x 180, z 90 is (90, 0) from the centre, turns to (0,
  // -90) and lands at x 270, z 0. A second call would turn and shift the objects again.
  const float theta = rot_y / 180.0f * 3.1415927f;
  const float c = std::cos(theta), s = std::sin(theta), h = tile_width / 2.0f;
  for (const MapObjectPtr& o : *list_) {
    // Both offsets are taken before either coordinate is written, because each formula needs the
    // old x and the old z.
    const float x = o->m_pos.x - h, z = o->m_pos.z - h;
    o->m_pos.x = x * c + z * s + h + static_cast<float>(tile_x) * tile_width;
    o->m_pos.z = z * c - x * s + h + static_cast<float>(tile_y) * tile_width;
    o->m_rot_y += rot_y;
    // True when both flags agree, so two reversals cancel out: false with false gives true, and
    // false with true gives false.
    o->m_river_flow_direction = o->m_river_flow_direction == river_flow_direction;
  }
}

// Appends to out without clearing it, and shares the objects instead of copying them, so a change
// made through out shows in this tile too.
void TileData::GetMapObjDataInRange(const plat::Rect& r, MapObjectList& out) const {
  for (const MapObjectPtr& o : *list_)
    if (ClientUtils::RectLeftBottomContains(r, {o->m_pos.x, o->m_pos.z})) out.push_back(o);
}

// Copies the objects themselves and not just the pointers; otherwise placing one tile would move
// the objects of every other tile made from the same template.
TileData TileData::DeepClone() const {
  TileData t;
  t.list_->reserve(list_->size());
  for (const MapObjectPtr& o : *list_) t.list_->push_back(std::make_shared<MapObjectData>(*o));
  return t;
}

TileData TileData::DeepCloneHalf() const {
  TileData t;
  // Each object has its own draw, so the number kept varies and is not exactly half; it can be
  // none or all of them. The order is preserved.
  for (const MapObjectPtr& o : *list_)
    if (plat::Random::Range(0, 2) == 0) t.list_->push_back(std::make_shared<MapObjectData>(*o));
  return t;
}

void ProvinceName::Reflect(plat::TypeBuilder<ProvinceName>& t) {
  t.Constructor<>().Field("m_pos", &ProvinceName::m_pos).Field("m_province_name", &ProvinceName::m_province_name);
}

// ---- readers ----

namespace {

std::string At(const char* what, std::size_t offset) {
  return std::string(what) + " at byte " + std::to_string(offset);
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Tile of record i (64-bit on the way, so a huge block index cannot overflow silently).
bool RecordTile(std::int64_t i, int row, const BriefPlacement& at, int& x, int& y) {
  // The record's place in its row and column is added to the block's origin. With i 7, row 5,
  // serverWidth 5 and block (2, 1), x is 2 + 10 = 12 and y is 1 + 5 = 6.
  const std::int64_t tx = i % row + std::int64_t(at.serverX) * at.serverWidth;
  const std::int64_t ty = i / row + std::int64_t(at.serverY) * at.serverWidth;
  if (tx < INT32_MIN || tx > INT32_MAX || ty < INT32_MIN || ty > INT32_MAX) return false;
  x = int(tx), y = int(ty);
  return true;
}

// The prefab name alone decides the list, so a river or tree read from the adornments of a file
// ends up in plane. The list is chosen before the pointer is moved from, as std::move is only a
// cast.
void Sort(MapObjectPtr o, TileTemplate& t) {
  (Contains(o->m_prefab_id, "Grove") ? t.adorning : t.plane).m_map_obj_data_list().push_back(std::move(o));
}

// Centre of cell j, counted row by row from the tile's corner. With w 180 and n 3 a cell is 60
// wide, so j 4 is the middle cell at (90, 0, 90). A j of n * n or more lies beyond the tile in z.
plat::Vector3 PlanePos(int j, float w, int n) {
  const float cell = w / static_cast<float>(n);
  return {(static_cast<float>(j % n) + 0.5f) * cell, 0.0f, (static_cast<float>(j / n) + 0.5f) * cell};
}

}  // namespace

// The row width comes from the file's header here, whereas ReadBriefText has none and uses the
// server width instead. In both, the block's origin is worked out from the server width.
MapReadError ReadBriefBinary(std::string_view bytes, const BriefPlacement& at, std::vector<TileSimple>& out) {
  MapByteReader r(bytes);
  const std::int32_t count = r.Int32(), row = r.Int32();
  if (!r.ok()) return {At("brief data: header cut short", r.offset())};
  if (count < 0) return {At("brief data: negative record count", 0)};
  if (row < 1) return {At("brief data: row width below 1", 4)};
  // The smallest record is 9 bytes: a count that cannot fit is refused before any allocation.
  if (std::uint64_t(count) * 9 > r.remaining()) return {At("brief data: record count past the end", 0)};
  std::vector<TileSimple> recs;
  recs.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TileSimple t;
    t.m_tile_width = at.tileWidth;
    // Copied, because the view points into the caller's bytes and the record outlives them.
    t.m_tile_id = std::string(r.String());
    t.m_tile_rot = r.Float();
    t.m_enable_bridge = r.Bool();
    t.m_river_flow_direction = r.Bool();
    t.m_show_province_name = r.Bool();
    // A marker of 1 means a single name follows and serves all quadrants; with any other value one
    // name per quadrant follows, and all must be read to reach the next record.
    if (r.Byte() == 1) {
      const std::string name(r.String());
      for (auto& n : t.m_province_name_array) n = name;
    } else {
      for (auto& n : t.m_province_name_array) n = std::string(r.String());
    }
    // One test covers the whole record, since reads after a failure yield zeros and empty strings.
    // It has to come before the record is used.
    if (!r.ok()) return {At((std::string("brief data: record ") + std::to_string(i) + ": " + r.error()).c_str(), r.offset())};
    if (!RecordTile(i, row, at, t.m_x, t.m_y)) return {"brief data: record " + std::to_string(i) + ": tile out of range"};
    recs.push_back(std::move(t));
  }
  out = std::move(recs);
  return {};
}

MapReadError ReadBriefText(std::string_view text, const BriefPlacement& at, std::vector<TileSimple>& out) {
  // The server width divides the record index in RecordTile, so zero must be refused here.
  if (at.serverWidth < 1) return {"brief text: server width below 1"};
  std::vector<std::string_view> records, fields, names;
  SplitLevel(text, 2, records);
  std::vector<TileSimple> recs;
  recs.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SplitLevel(records[i], 1, fields);
    const std::string where = "brief text: record " + std::to_string(i);
    // The sixth field, the province names, is optional; fields after it are ignored.
    if (fields.size() < 5) return {where + ": " + std::to_string(fields.size()) + " fields, 5 or 6 expected"};
    TileSimple t;
    t.m_tile_width = at.tileWidth;
    t.m_tile_id = std::string(fields[0]);
    if (!DataToFloat(fields[1], t.m_tile_rot)) return {where + ": turn \"" + std::string(fields[1]) + "\" is no number"};
    // Only the exact text "1" counts as true; anything else is false and not an error.
    t.m_enable_bridge = fields[2] == "1";
    t.m_river_flow_direction = fields[3] == "1";
    t.m_show_province_name = fields[4] == "1";
    if (fields.size() > 5) {
      SplitLevel(fields[5], 0, names);
      // A single name fills every quadrant, as the marker 1 does in the binary form. Several names
      // fill the quadrants in order: two names leave the later ones empty, and surplus names are
      // dropped.
      if (names.size() == 1) {
        for (auto& n : t.m_province_name_array) n = std::string(names[0]);
      } else {
        for (std::size_t q = 0; q < names.size() && q < t.m_province_name_array.size(); ++q)
          t.m_province_name_array[q] = std::string(names[q]);
      }
    }
    if (!RecordTile(std::int64_t(i), at.serverWidth, at, t.m_x, t.m_y)) return {where + ": tile out of range"};
    recs.push_back(std::move(t));
  }
  out = std::move(recs);
  return {};
}

MapReadError ReadTileBinary(std::string_view bytes, int lod, float w, int n, std::vector<TileTemplate>& out) {
  if (n < 1) return {"tile data: pieces per row below 1"};
  MapByteReader r(bytes);
  const std::int32_t count = r.Int32();
  if (!r.ok()) return {At("tile data: header cut short", r.offset())};
  if (count < 0) return {At("tile data: negative template count", 0)};
  if (std::uint64_t(count) * 9 > r.remaining()) return {At("tile data: template count past the end", 0)};
  std::vector<TileTemplate> temps;
  temps.reserve(std::size_t(count));
  // Views into the caller's bytes, which outlive the set, so no id is copied for the check.
  std::unordered_set<std::string_view> ids;
  for (std::int32_t i = 0; i < count; ++i) {
    TileTemplate t;
    const std::string_view id = r.String();
    const std::size_t idAt = r.offset();
    const std::int32_t nPlane = r.Int32();
    // The smallest plane piece takes 17 bytes: 1 for the string length, 4 for the turn and 12 for
    // the scale. The product is made in 64 bits because a large count times 17 does not fit in 32.
    // The test on ok() keeps the first error.
    if (r.ok() && (nPlane < 0 || std::uint64_t(nPlane) * 17 > r.remaining())) r.Fail("bad plane piece count");
    for (std::int32_t j = 0; r.ok() && j < nPlane; ++j) {
      auto o = std::make_shared<MapObjectData>();
      o->m_prefab_id = std::string(r.String());
      o->m_rot_y = r.Float();
      // Separate assignments joined by commas run from left to right, which keeps the file's
      // order; as function arguments the reads could run in any order.
      o->m_scale.x = r.Float(), o->m_scale.y = r.Float(), o->m_scale.z = r.Float();
      // The file stores no position for a plane piece: its index in the list decides the cell, so
      // the order of the pieces matters.
      o->m_pos = PlanePos(j, w, n);
      o->m_lod = lod;
      t.plane.m_map_obj_data_list().push_back(std::move(o));
    }
    const std::int32_t nAdorn = r.Int32();
    // The smallest adornment takes 30 bytes: 1 for the string length, 12 for the position, 4 for
    // the turn, 12 for the scale and 1 for the flow flag.
    if (r.ok() && (nAdorn < 0 || std::uint64_t(nAdorn) * 30 > r.remaining())) r.Fail("bad adornment count");
    for (std::int32_t j = 0; r.ok() && j < nAdorn; ++j) {
      auto o = std::make_shared<MapObjectData>();
      o->m_prefab_id = std::string(r.String());
      o->m_pos.x = r.Float(), o->m_pos.y = r.Float(), o->m_pos.z = r.Float();
      o->m_pos.x += 90.0f, o->m_pos.z += 90.0f;  // from the tile's centre; a fixed 90, as the files are made
      o->m_rot_y = r.Float();
      o->m_scale.x = r.Float(), o->m_scale.y = r.Float(), o->m_scale.z = r.Float();
      o->m_river_flow_direction = r.Byte() != 0;
      o->m_lod = lod;
      Sort(std::move(o), t);
    }
    if (!r.ok())
      return {At((std::string("tile data: template ") + std::to_string(i) + ": " + r.error()).c_str(), r.offset())};
    // Checked only after the read is known to be good, so the empty id of a failed read is not
    // reported as a duplicate. The offset given is the one just after the id.
    if (!ids.insert(id).second) return {At(("tile data: template id \"" + std::string(id) + "\" twice").c_str(), idAt)};
    t.id = std::string(id);
    temps.push_back(std::move(t));
  }
  out = std::move(temps);
  return {};
}

MapReadError ReadTileText(std::string_view text, int lod, float w, int n, std::vector<TileTemplate>& out) {
  if (n < 1) return {"tile text: pieces per row below 1"};
  std::vector<std::string_view> temps, parts, list, elems, nums;
  SplitLevel(text, 4, temps);
  std::vector<TileTemplate> res;
  res.reserve(temps.size());
  std::unordered_set<std::string_view> ids;
  for (std::size_t i = 0; i < temps.size(); ++i) {
    const std::string where = "tile text: template " + std::to_string(i);
    // Empty parts must be kept, so that a template without plane pieces or without placements
    // still has three parts.
    SplitLevelKeepEmpty(temps[i], 3, parts);
    if (parts.size() != 3) return {where + ": " + std::to_string(parts.size()) + " parts, 3 expected"};
    if (!ids.insert(parts[0]).second) return {where + ": template id \"" + std::string(parts[0]) + "\" twice"};
    TileTemplate t;
    t.id = std::string(parts[0]);
    SplitLevel(parts[1], 2, list);
    // The text form gives only the asset name of a plane piece, so it gets no turn, a scale of 1
    // and a true flow flag.
    for (std::size_t j = 0; j < list.size(); ++j)
      t.plane.m_map_obj_data_list().push_back(std::make_shared<MapObjectData>(
          std::string(list[j]), PlanePos(int(j), w, n), 0.0f, plat::Vector3{1, 1, 1}, true, lod));
    SplitLevel(parts[2], 2, list);
    for (std::string_view entry : list) {
      SplitLevel(entry, 1, elems);
      if (elems.empty()) continue;
      std::string asset(elems[0]);
      // Names with "Grove" are exempt and keep their own asset. The exchange comes before Sort,
      // which goes by the final name.
      if (!Contains(asset, "Grove") && Contains(asset, "_tree_")) asset = kSharedTreeAsset;
      for (std::size_t e = 1; e < elems.size(); ++e) {
        SplitLevel(elems[e], 0, nums);
        if (nums.size() != 7 && nums.size() != 8)
          return {where + ": a placement of " + asset + " has " + std::to_string(nums.size()) + " numbers, 7 or 8 expected"};
        float v[7];
        for (int k = 0; k < 7; ++k)
          if (!DataToFloat(nums[std::size_t(k)], v[k]))
            return {where + ": \"" + std::string(nums[std::size_t(k)]) + "\" in a placement of " + asset + " is no number"};
        // The flow is reversed only by an eighth number written exactly "-1"; with seven numbers,
        // or any other eighth, the flag is true.
        const bool flow = !(nums.size() == 8 && nums[7] == "-1");
        // The seven numbers are position, turn and scale in that order. The position is used as it
        // stands, without the 90 that ReadTileBinary adds to x and z.
        Sort(std::make_shared<MapObjectData>(asset, plat::Vector3{v[0], v[1], v[2]}, v[3],
                                             plat::Vector3{v[4], v[5], v[6]}, flow, lod),
             t);
      }
    }
    res.push_back(std::move(t));
  }
  out = std::move(res);
  return {};
}

}  // namespace Client
