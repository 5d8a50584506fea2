#pragma once
// The authoring side of the world map's data files: writes a brief data file (one server block's
// tiles) and a tile data file (the tile templates) in their binary and text forms, byte for byte
// what the client's readers take. Values a form cannot carry (a separator byte inside a text
// field, an empty id, a plane turn or scale in the text tile form) are refused with
// std::invalid_argument rather than written wrong.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mapdata {

struct BriefTile {
  BriefTile(std::string id = {}, float r = 0.0f, bool b = true, bool rv = true, bool s = false,
            std::vector<std::string> n = {})
      : tileId(std::move(id)), rot(r), bridge(b), river(rv), show(s), names(std::move(n)) {}
  std::string tileId;
  float rot = 0.0f;
  bool bridge = true;
  bool river = true;
  bool show = false;
  // One name fills all four quadrants; otherwise by quadrant (padded with "" to four).
  std::vector<std::string> names;
};

struct Piece {
  Piece(std::string a = {}, float px = 0.0f, float py = 0.0f, float pz = 0.0f, float r = 0.0f, float x1 = 1.0f,
        float y1 = 1.0f, float z1 = 1.0f, bool f = true)
      : asset(std::move(a)), x(px), y(py), z(pz), rotY(r), sx(x1), sy(y1), sz(z1), flow(f) {}
  std::string asset;
  float x = 0.0f, y = 0.0f, z = 0.0f;  // tile coordinates (0..180), adornments only
  float rotY = 0.0f;
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;
  bool flow = true;  // adornments only
};

struct Template {
  Template(std::string i = {}, std::vector<Piece> p = {}, std::vector<Piece> a = {})
      : id(std::move(i)), planes(std::move(p)), adornments(std::move(a)) {}
  std::string id;
  std::vector<Piece> planes;  // on the tile's 3 x 3 grid, in order
  std::vector<Piece> adornments;
};

// A string with its 7-bit length prefix, appended.
void PutString(std::string& out, std::string_view s);

// Tiles in record order; record i is tile (i mod rowWidth, i div rowWidth) of the block.
std::string BriefBinary(const std::vector<BriefTile>& tiles, int rowWidth);
// The text form has no row width: its rows are the server width, so a block must be whole rows.
std::string BriefText(const std::vector<BriefTile>& tiles);
std::string TileBinary(const std::vector<Template>& templates);
std::string TileText(const std::vector<Template>& templates);

// Invariant shortest decimal text of a float ("." as the decimal point).
std::string FloatText(float v);

}  // namespace mapdata
