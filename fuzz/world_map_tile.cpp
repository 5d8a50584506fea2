// libFuzzer harness for the world map's tile data file readers (the first byte picks the binary
// or the text form): any bytes give either an error or templates whose objects all carry the
// asked LOD level, the groves sorted apart from the rest, and no id twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Client/World/MapData.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  if (size == 0) return 0;
  const std::string_view in = fuzz::Text(data + 1, size - 1);
  const int lod = data[0] >> 1 & 7;
  std::vector<Client::TileTemplate> temps;
  const Client::MapReadError err = (data[0] & 1) ? Client::ReadTileText(in, lod, 180.0f, 3, temps)
                                                 : Client::ReadTileBinary(in, lod, 180.0f, 3, temps);
  if (err.failed()) {
    if (!temps.empty()) std::abort();
    return 0;
  }
  std::set<std::string> ids;
  for (const auto& t : temps) {
    if (!ids.insert(t.id).second) std::abort();
    for (const auto& o : t.adorning.m_map_obj_data_list())
      if (o->m_prefab_id.find("Grove") == std::string::npos || o->m_lod != lod) std::abort();
    for (const auto& o : t.plane.m_map_obj_data_list())
      if (o->m_lod != lod) std::abort();
  }
  return 0;
}
