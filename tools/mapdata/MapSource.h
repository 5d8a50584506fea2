#pragma once
// A world map as its authors describe it, in JSON, for tav-mapdata:
//
//   { "serverWidth": 4,
//     "blocks": [ { "x": 0, "y": 0, "rowWidth": 4,
//                   "tiles": [ { "template": "plain", "rot": 90, "bridge": true, "river": false,
//                                "show": true, "names": ["300201"] }, ... ] } ],
//     "templates": [ { "id": "plain",
//                      "planes": [ { "asset": "map/Tile_ground", "rot": 0, "scale": [1, 1, 1] }, ... ],
//                      "adornments": [ { "asset": "map/Grove_oak", "pos": [40, 0, 60], "rot": 0,
//                                        "scale": [1, 1, 1], "flow": true }, ... ] } ] }
//
// Adornment positions are tile coordinates (0..180 from the tile's low corner). Every member but
// the ids and assets is optional, with the defaults of the records.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mapdata/MapDataWriter.h"

namespace mapdata {

struct Block {
  int x = 0, y = 0;
  int rowWidth = 1;
  std::vector<BriefTile> tiles;
};

struct MapSource {
  int serverWidth = 30;
  std::vector<Block> blocks;
  std::vector<Template> templates;
};

// std::runtime_error naming the place of a bad member.
MapSource ReadMapSource(std::string_view json);

}  // namespace mapdata
