// libFuzzer harness for the world map's brief data file readers (the first byte picks the binary
// or the text form): any bytes give either an error and no records or records; a binary
// file that reads writes back into one that reads to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Client/World/MapData.h"
#include "FuzzSupport.h"
#include "tools/mapdata/MapDataWriter.h"

namespace {

bool Same(const Client::TileSimple& a, const Client::TileSimple& b) {
  return a.m_x == b.m_x && a.m_y == b.m_y && a.m_tile_id == b.m_tile_id &&
         std::memcmp(&a.m_tile_rot, &b.m_tile_rot, 4) == 0 && a.m_enable_bridge == b.m_enable_bridge &&
         a.m_river_flow_direction == b.m_river_flow_direction && a.m_show_province_name == b.m_show_province_name &&
         a.m_province_name_array == b.m_province_name_array;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  if (size == 0) return 0;
  const std::string_view in = fuzz::Text(data + 1, size - 1);
  const Client::BriefPlacement at{data[0] >> 4 & 3, data[0] >> 6, 30, 180.0f};
  std::vector<Client::TileSimple> recs;
  const bool text = data[0] & 1;
  const Client::MapReadError err = text ? Client::ReadBriefText(in, at, recs) : Client::ReadBriefBinary(in, at, recs);
  if (err.failed()) {
    if (!recs.empty()) std::abort();  // nothing of a bad file comes out
    return 0;
  }
  if (text) return 0;
  std::int32_t row;
  std::memcpy(&row, in.data() + 4, 4);
  std::vector<mapdata::BriefTile> tiles;
  for (const auto& r : recs) {
    mapdata::BriefTile t{r.m_tile_id, r.m_tile_rot, r.m_enable_bridge, r.m_river_flow_direction, r.m_show_province_name,
                         std::vector<std::string>(r.m_province_name_array.begin(), r.m_province_name_array.end())};
    tiles.push_back(std::move(t));
  }
  std::vector<Client::TileSimple> again;
  if (Client::ReadBriefBinary(mapdata::BriefBinary(tiles, row), at, again).failed()) std::abort();
  if (again.size() != recs.size()) std::abort();
  for (std::size_t i = 0; i < recs.size(); ++i)
    if (!Same(recs[i], again[i])) std::abort();
  return 0;
}
