// The world map's data files: the bytes of both binary forms, the text forms' rules, the records
// they give, placement of a template on a tile, the queries on the brief records, and bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Client/World/MapData.h"
#include "Client/World/MapManager.h"
#include "MapTestSupport.h"
#include "Platform/App/Application.h"
#include "Platform/App/AppSettings.h"
#include "Support/TempDir.h"
#include "tools/mapdata/MapDataWriter.h"
#include "tools/mapdata/MapSource.h"

namespace {

using namespace std::string_literals;
using Client::MapManager;
using Client::MapObjectData;
using Client::TileData;
using Client::TileSimple;
using plat::Vector2;
using plat::Vector3;
using worldtest::Near;

// Takes ints so that characters and values above 0x7F can stand in one list, and appends them
// singly so that zero bytes are kept, where a plain C string would end at the first one.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// Two records: a turned tile with one province name, and a non-ASCII id with four names.
const std::string kBrief = Bytes({2, 0, 0, 0, 5, 0, 0, 0,                        // count 2, row width 5
                                  1, 'T', 0, 0, 0xB4, 0x42, 1, 0, 1, 1, 2, '1', '2',  // "T" 90 deg, name mode 1
                                  2, 0xC3, 0xA9, 0, 0, 0, 0, 0, 1, 0, 0,              // "é", name mode 0
                                  1, 'a', 0, 4, 'b', 0xE2, 0x82, 0xAC, 0});
// The same two records as the writer takes them: id, turn, bridge, flow, show names, names. A
// single name is written with mode 1 and four names with mode 0. String lengths count bytes, so
// "b" and the three-byte euro sign have length 4.
const std::vector<mapdata::BriefTile> kBriefTiles = {
    {"T", 90.0f, true, false, true, {"12"}},
    {"\xC3\xA9", 0.0f, false, true, false, {"a", "", "b\xE2\x82\xAC", ""}},
};

// One template: a plane piece and a grove stored at the tile's centre, scale 2, flow 0.
const std::string kTiles = Bytes({1, 0, 0, 0, 1, 'G', 1, 0, 0, 0,                         // "G", one plane
                                  1, 'p', 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F,
                                  1, 0, 0, 0, 7, 'G', 'r', 'o', 'v', 'e', '_', 'a',          // one adornment
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // (0, 0, 0), turn 0
                                  0, 0, 0, 0x40, 0, 0, 0, 0x40, 0, 0, 0, 0x40, 0});           // scale 2, flow 0
// The grove stands at (90, 0, 90) from the tile's corner. The tile is 180 wide with its centre at
// 90, so the file holds 90 - 90 = 0 for both x and z.
const std::vector<mapdata::Template> kTemplates = {
    {"G", {{"p"}}, {{"Grove_a", 90, 0, 90, 0, 2, 2, 2, false}}},
};

using Names = std::array<std::string, 4>;

// Places a block: its first tile is the block index times the server width w, so block (1, 2) at
// width 30 starts at tile (30, 60). The last value is the tile's side in world units.
Client::BriefPlacement Block(int sx, int sy, int w = 30) { return {sx, sy, w, 180.0f}; }

class MapData : public worldtest::MapTest {};

TEST_F(MapData, BinaryFormsAreByteExactBothWays) {
  // Writer and reader are both held against the handwritten bytes, so the same mistake made in
  // both cannot cancel out as it could in a round trip.
  EXPECT_EQ(mapdata::BriefBinary(kBriefTiles, 5), kBrief);
  EXPECT_EQ(mapdata::TileBinary(kTemplates), kTiles);

  ASSERT_TRUE(map->ReadBriefBytes(kBrief, 1, 2, false, "brief"));
  // Record 0 of block (1, 2) lies on the block's first tile, (30, 60). Record 1 is one column
  // further, since the file's rows are 5 wide.
  const TileSimple* t = map->m_dict_map_tile_brief.find("30_60");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_tile_id, "T");
  EXPECT_EQ(t->m_tile_rot, 90.0f);
  EXPECT_TRUE(t->m_enable_bridge);
  EXPECT_FALSE(t->m_river_flow_direction);
  EXPECT_TRUE(t->m_show_province_name);
  EXPECT_EQ(t->m_province_name_array, (Names{"12", "12", "12", "12"}));
  const TileSimple* u = map->m_dict_map_tile_brief.find("31_60");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->m_tile_id, "\xC3\xA9");
  EXPECT_EQ(u->m_province_name_array, (Names{"a", "", "b\xE2\x82\xAC", ""}));
  // The world position is the tile's centre: tile (31, 60) gives x = 31.5 * 180 = 5670 and z =
  // 60.5 * 180 = 10890.
  EXPECT_TRUE(Near(u->GetWorldPos(), {31.5f * 180, 0, 60.5f * 180}));

  ASSERT_TRUE(map->ReadTileBytes(kTiles, 3, false, "tiles"));
  // A template is split over several stores under the same id. Here the plane piece and the grove
  // land in different ones, and the brief store still gets an entry for "G", with an empty list.
  const auto& plane = map->m_dict_map_tile_sample_data_tile_plane.find("G")->m_map_obj_data_list();
  const auto& grove = map->m_dict_map_tile_sample_data_adorning.find("G")->m_map_obj_data_list();
  ASSERT_EQ(plane.size(), 1u);
  ASSERT_EQ(grove.size(), 1u);
  // Plane pieces fill a grid of 60-unit cells, and the first one sits in the middle of its cell,
  // at 30.
  EXPECT_TRUE(Near(plane[0]->m_pos, {30, 0, 30}));
  EXPECT_EQ(plane[0]->m_lod, 3);
  EXPECT_TRUE(plane[0]->m_river_flow_direction);
  EXPECT_TRUE(Near(grove[0]->m_pos, {90, 0, 90})) << "stored from the tile's centre";
  EXPECT_TRUE(Near(grove[0]->m_scale, {2, 2, 2}));
  EXPECT_FALSE(grove[0]->m_river_flow_direction);
  EXPECT_TRUE(map->m_dict_map_tile_sample_data_brief.find("G")->m_map_obj_data_list().empty());
  EXPECT_TRUE(map->m_load_data_done);
}

// The length prefix carries seven bits per byte, lowest group first, with the high bit set while
// more bytes follow. So 127 fits in 0x7F, 128 becomes 0x80 0x01, and 2097152 = 2^21 is the first
// length to need four bytes. The cases sit on both sides of the first two steps.
TEST_F(MapData, StringLengthPrefixesAtTheirSizeBoundaries) {
  struct Case {
    std::size_t len;
    std::string prefix;
  } cases[] = {{0, Bytes({0})},           {127, Bytes({0x7F})},           {128, Bytes({0x80, 0x01})},
               {16383, Bytes({0xFF, 0x7F})}, {16384, Bytes({0x80, 0x80, 0x01})}, {2097152, Bytes({0x80, 0x80, 0x80, 0x01})}};
  for (const Case& c : cases) {
    const std::string id(c.len, 'x');
    std::string s;
    mapdata::PutString(s, id);
    EXPECT_EQ(s.substr(0, c.prefix.size()), c.prefix) << c.len;
    EXPECT_EQ(s.size(), c.prefix.size() + c.len);
    std::vector<TileSimple> out;
    // Reading the id back shows that the reader agrees on the prefix, including the empty id of
    // length 0.
    ASSERT_FALSE(Client::ReadBriefBinary(mapdata::BriefBinary({{id, 0, true, true, false, {"n"}}}, 1), Block(0, 0), out)
                     .failed())
        << c.len;
    EXPECT_EQ(out.at(0).m_tile_id, id);
  }
}

TEST_F(MapData, BriefNameModesRecordTilesAndTheFirstRecordOfATileWins) {
  // Name mode 1 gives one name four times; 0 and any other value read four.
  for (int mode : {0, 7}) {
    // Put together by hand so that the mode byte can be set to 7: count 1, row width 1, id "A",
    // turn 0, three false flags, then the mode.
    std::string f = Bytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 'A', 0, 0, 0, 0, 0, 0, 0, mode});
    for (const char* n : {"n0", "n1", "n2", "n3"}) mapdata::PutString(f, n);
    std::vector<TileSimple> out;
    ASSERT_FALSE(Client::ReadBriefBinary(f, Block(0, 0), out).failed());
    EXPECT_EQ(out.at(0).m_province_name_array, (Names{"n0", "n1", "n2", "n3"})) << mode;
  }
  // Row width 5, server width 30, block (1, 2): record 7 is tile (32, 61).
  std::vector<mapdata::BriefTile> eight(8, {"P", 0, true, true, false, {"1"}});
  // With rows of 5, record 7 is column 7 % 5 = 2 and row 7 / 5 = 1, added to the block's first
  // tile (30, 60). The file's row width lays out the records, while the server width only places
  // the block.
  eight[7].tileId = "Seven";
  map->SetMapWidth(30);
  ASSERT_TRUE(map->ReadBriefBytes(mapdata::BriefBinary(eight, 5), 1, 2, false, "b"));
  EXPECT_EQ(map->m_dict_map_tile_brief.find("32_61")->m_tile_id, "Seven");
  // Two blocks overlapping in tile (2, 0): the one read first keeps it, also inside one file.
  map->ClearMapTileBrief();
  // The server width 2 is smaller than the first file's rows of 3, so a2 spills into column 2,
  // where block (1, 0) begins. The second file's b0 is then dropped without an error, while b1
  // still gets tile (3, 0).
  map->SetMapWidth(2);
  ASSERT_TRUE(map->ReadBriefBytes(mapdata::BriefBinary({{"a0"}, {"a1"}, {"a2"}, {"a0b"}}, 3), 0, 0, false, "a"));
  ASSERT_TRUE(map->ReadBriefBytes(mapdata::BriefBinary({{"b0"}, {"b1"}}, 2), 1, 0, false, "b"));
  EXPECT_EQ(map->m_dict_map_tile_brief.find("2_0")->m_tile_id, "a2");
  EXPECT_EQ(map->m_dict_map_tile_brief.find("3_0")->m_tile_id, "b1");
  EXPECT_EQ(map->m_dict_map_tile_brief.find("0_1")->m_tile_id, "a0b");
  // Six records were read, but tile (2, 0) was claimed twice, which leaves five entries.
  EXPECT_EQ(map->m_dict_map_tile_brief.size(), 5u);
}

TEST_F(MapData, CountZeroStillCallsBackAndTheFilesLoadThroughTheAssetService) {
  assets->texts["map/empty"] = mapdata::BriefBinary({}, 1);
  assets->texts["map/tiles"] = kTiles;
  // The callbacks add 1 and 10, so the total of 11 shows that both ran, each of them once.
  int called = 0;
  map->ReadMapBriefDataFromFile2("map/empty", 0, 0, [&] { ++called; });
  map->ReadMapDataFromFile2("map/tiles", [&] { called += 10; });
  // Callers may rely on the callback coming after the read call has returned, even for a file with
  // no records.
  EXPECT_EQ(called, 0) << "never inside the call";
  EXPECT_FALSE(map->m_load_data_done);
  assets->DeliverLoads();
  EXPECT_EQ(called, 11);
  EXPECT_TRUE(map->m_dict_map_tile_brief.empty());
  EXPECT_TRUE(map->m_load_data_done);
  for (const auto& h : assets->handles) EXPECT_EQ(h->refs, 0) << "the file is let go once read";
  // No callback is fine too; a key that is no text asset is logged.
  map->ReadMapBriefDataFromFile2("map/none", 0, 0, nullptr);
  assets->DeliverLoads();
  EXPECT_EQ(Logged(plat::LogType::Error, "\"map/none\" is no text asset"), 1);
}

TEST_F(MapData, TextBriefFieldsPaddingAndDuplicateKeys) {
  // 0x03 parts the records, 0x02 the fields and 0x01 the names. The fields are id, turn, bridge,
  // flow, show names and names.
  const std::string text = "A\x02" "45\x02" "0\x02" "1\x02" "1\x02" "x\x03"          // one name: four quadrants
                           "B\x02" "0\x02" "1\x02" "0\x02" "0\x02" "p\x01q\x03"      // two names: padded
                           "\x03"                                                  // an empty record: dropped
                           "C\x02" "0\x02" "1\x02" "1\x02" "2";                    // no names, "2" is not true
  // The text form has no row width of its own, so its rows are as wide as the server width. Block
  // (0, 1) at width 2 starts at tile (0, 2).
  map->SetMapWidth(2);
  ASSERT_TRUE(map->ReadBriefBytes(text, 0, 1, true, "t"));
  const TileSimple& a = *map->m_dict_map_tile_brief.find("0_2");
  EXPECT_EQ(a.m_tile_rot, 45.0f);
  EXPECT_FALSE(a.m_enable_bridge);
  EXPECT_TRUE(a.m_river_flow_direction);
  EXPECT_TRUE(a.m_show_province_name);
  EXPECT_EQ(a.m_province_name_array, (Names{"x", "x", "x", "x"}));
  EXPECT_EQ(map->m_dict_map_tile_brief.find("1_2")->m_province_name_array,
            (Names{"p", "q", "", ""}));
  // The dropped empty record takes up no tile: C is the third real record and lands at column 2 %
  // 2 = 0, row 2 + 2 / 2 = 3. Had the empty one counted, C would be at 1_3.
  const TileSimple& c = *map->m_dict_map_tile_brief.find("0_3");
  EXPECT_EQ(c.m_province_name_array, (Names{"", "", "", ""}));
  EXPECT_FALSE(c.m_show_province_name);
  // The writer's text is what the reader takes; an empty name before another cannot be written.
  EXPECT_THROW(mapdata::BriefText(kBriefTiles), std::invalid_argument);
  // The last record ends without a 0x03, because that character stands between records only.
  EXPECT_EQ(mapdata::BriefText({{"A", 45, false, true, true, {"x"}}, {"B", 0, true, false, false, {"p", "q"}}}),
            "A\x02" "45\x02" "0\x02" "1\x02" "1\x02" "x\x03" "B\x02" "0\x02" "1\x02" "0\x02" "0\x02" "p\x01q");
  // A tile already read is an error in the text form, and nothing of that file is kept.
  map->SetMapWidth(1);
  // At width 1, block (1, 0) begins at tile (1, 0), which is where the second record of the next
  // file falls once the width is 2.
  ASSERT_TRUE(map->ReadBriefBytes(mapdata::BriefBinary({{"Z"}}, 1), 1, 0, false, "z"));  // tile (1, 0)
  map->SetMapWidth(2);
  const std::size_t before = map->m_dict_map_tile_brief.size();
  // N falls on the free tile 0_0 and A on the taken tile 1_0. N must not be stored either, so a
  // clash has to be found before anything from the file goes into the dictionary.
  EXPECT_FALSE(map->ReadBriefBytes("N\x02" "0\x02" "1\x02" "1\x02" "1\x03" "A\x02" "0\x02" "1\x02" "1\x02" "1", 0, 0, true,
                                   "again"));
  EXPECT_EQ(map->m_dict_map_tile_brief.size(), before);
  EXPECT_EQ(map->m_dict_map_tile_brief.find("0_0"), nullptr);
  EXPECT_EQ(Logged(plat::LogType::Error, "\"again\": brief text: tile 1_0 is already read"), 1);
}

TEST_F(MapData, TileTemplatesPlanesAdornmentsSortingAndFlow) {
  mapdata::Template nine{"N"};
  for (int j = 0; j < 9; ++j) nine.planes.push_back({"plane" + std::to_string(j)});
  // One asset name for each case: a "_tree_" name that the text form replaces, a grove that goes
  // to the adorning store, and a river that goes in with the planes.
  nine.adornments = {{"Tile_a_tree_3", 10, 1, 20, 30, 1, 2, 3, true}, {"Grove_b", 50, 0, 60, 0, 1, 1, 1, false},
                     {"river_c", 5, 0, 6, 0, 1, 1, 1, false}};
  for (bool text : {false, true}) {
    const std::string bytes = text ? mapdata::TileText({nine}) : mapdata::TileBinary({nine});
    // The second pass reads the id "N" again and succeeds, and the list still has 11 entries and
    // not 22. A later file therefore replaces a template, while an id repeated within one file is
    // refused, as the end of this test shows.
    ASSERT_TRUE(map->ReadTileBytes(bytes, 1, text, "n")) << text;
    const auto& plane = map->m_dict_map_tile_sample_data_tile_plane.find("N")->m_map_obj_data_list();
    // Nine plane pieces come first, followed by the tree and the river in file order, so indices 9
    // and 10 below are those two.
    ASSERT_EQ(plane.size(), 11u);
    for (int j = 0; j < 9; ++j) {
      // The column is j % 3 and the row is j / 3, so piece 5 stands at x = 30 + 60 * 2 = 150 and z
      // = 30 + 60 * 1 = 90.
      EXPECT_TRUE(Near(plane[j]->m_pos, {30.0f + 60 * (j % 3), 0, 30.0f + 60 * (j / 3)})) << j;
      EXPECT_EQ(plane[j]->m_prefab_id, "plane" + std::to_string(j));
    }
    // Adornments at the same tile position in both forms (the binary one is stored from the centre).
    EXPECT_TRUE(Near(plane[9]->m_pos, {10, 1, 20}));
    EXPECT_EQ(plane[9]->m_rot_y, 30.0f);
    EXPECT_TRUE(Near(plane[9]->m_scale, {1, 2, 3}));
    // The text form gives every "_tree_" asset the one shared tree.
    EXPECT_EQ(plane[9]->m_prefab_id, text ? Client::kSharedTreeAsset : "Tile_a_tree_3");
    EXPECT_EQ(plane[10]->m_prefab_id, "river_c");
    EXPECT_FALSE(plane[10]->m_river_flow_direction);
    const auto& grove = map->m_dict_map_tile_sample_data_adorning.find("N")->m_map_obj_data_list();
    ASSERT_EQ(grove.size(), 1u);
    EXPECT_TRUE(Near(grove[0]->m_pos, {50, 0, 60}));
    EXPECT_EQ(grove[0]->m_lod, 1);
  }
  // The text flow rule: only an eighth value of "-1" is false.
  const std::string t = "F\x04\x04" "r\x02" "1\x01" "2\x01" "3\x01" "0\x01" "1\x01" "1\x01" "1"
                        "\x02" "1\x01" "2\x01" "3\x01" "0\x01" "1\x01" "1\x01" "1\x01" "-1"
                        "\x02" "1\x01" "2\x01" "3\x01" "0\x01" "1\x01" "1\x01" "1\x01" "0"
                        "\x03" "lonely";  // an asset alone adds nothing
  // In this text 0x04 parts the id, the planes and the adornments. Within the adornments, 0x02
  // sets off the placements that follow an asset's name and 0x01 parts the numbers: position,
  // turn, scale and an optional flow. The plane part is empty, so the three entries checked below
  // are the three placements of "r".
  ASSERT_TRUE(map->ReadTileBytes(t, 0, true, "f"));
  const auto& f = map->m_dict_map_tile_sample_data_tile_plane.find("F")->m_map_obj_data_list();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_TRUE(f[0]->m_river_flow_direction);
  EXPECT_FALSE(f[1]->m_river_flow_direction);
  EXPECT_TRUE(f[2]->m_river_flow_direction);
  // A template id twice is an error in both forms; the stores keep what they had.
  for (bool text : {false, true}) {
    const std::vector<mapdata::Template> twice = {{"X"}, {"Y"}, {"X"}};
    // Y is fine in itself and stands before the second X, yet it must not be stored, since a file
    // is taken whole or not at all.
    EXPECT_FALSE(map->ReadTileBytes(text ? mapdata::TileText(twice) : mapdata::TileBinary(twice), 0, text, "dup"));
    EXPECT_NE(map->m_dict_map_tile_sample_data_tile_plane.find("F"), nullptr);
    EXPECT_EQ(map->m_dict_map_tile_sample_data_tile_plane.find("Y"), nullptr);
  }
  EXPECT_EQ(Logged(plat::LogType::Error, "\"X\" twice"), 2);
}

TEST_F(MapData, PlacementTurnsAboutTheTileCentreAndSetsRiverFlags) {
  TileData t;
  t.m_map_obj_data_list().push_back(std::make_shared<MapObjectData>("a", Vector3{30, 0, 30}, 10.0f, Vector3{1, 1, 1}, true, 0));
  t.GenerateMapObjectData(2, 3, 90.0f, 180.0f, false, true);
  // Seen from the tile's centre (90, 90), the object is at (-60, -60). A quarter turn moves it to
  // (-60, 60), which is (30, 150) from the corner. Tile (2, 3) begins at (360, 540), so it ends at
  // (390, 690).
  EXPECT_TRUE(Near(t.m_map_obj_data_list()[0]->m_pos, {390, 0, 690}));
  // The object's own turn and the tile's are added: 10 + 90.
  EXPECT_FLOAT_EQ(t.m_map_obj_data_list()[0]->m_rot_y, 100.0f);
  // River flags: a tile with the flag keeps them, one without inverts them.
  struct Case {
    bool object, tile, after;
  } cases[] = {{true, false, false}, {false, false, true}, {true, true, true}, {false, true, false}};
  for (const Case& c : cases) {
    // A fresh tile for each case, because GenerateMapObjectData changes the objects in place and a
    // second call would start from the first one's result.
    TileData d;
    d.m_map_obj_data_list().push_back(std::make_shared<MapObjectData>("r", Vector3{}, 0.0f, Vector3{1, 1, 1}, c.object, 0));
    d.GenerateMapObjectData(0, 0, 0.0f, 180.0f, true, c.tile);
    // The flag comes out true exactly when the object's flag and the tile's flag are equal.
    EXPECT_EQ(d.m_map_obj_data_list()[0]->m_river_flow_direction, c.after) << c.object << c.tile;
  }
  // Clones: deep ones copy, the plain one shares.
  TileData deep = t.DeepClone(), shallow = t.Clone();
  deep.m_map_obj_data_list()[0]->m_pos.x = 1;
  EXPECT_NE(t.m_map_obj_data_list()[0]->m_pos.x, 1);
  EXPECT_EQ(shallow.m_map_obj_data_list()[0], t.m_map_obj_data_list()[0]);
}

TEST_F(MapData, RangeEdgesMinimumInMaximumOut) {
  TileData t;
  // The values lie on and just beside both edges of the range 0 to 90. Only 0 and 89.99 are
  // inside, so two ranges that share an edge never both return the same object.
  for (float x : {0.0f, 89.99f, 90.0f, -0.01f})
    t.m_map_obj_data_list().push_back(std::make_shared<MapObjectData>("o", Vector3{x, 0, 45}, 0.0f, Vector3{1, 1, 1}, true, 0));
  // Checks the upper edge on the other axis: the rectangle's y range is compared with the object's
  // z.
  t.m_map_obj_data_list().push_back(std::make_shared<MapObjectData>("z", Vector3{45, 0, 90}, 0.0f, Vector3{1, 1, 1}, true, 0));
  const auto in = t.GetMapObjDataInRange(plat::Rect(0, 0, 90, 90));
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0]->m_pos.x, 0.0f);
  EXPECT_EQ(in[1]->m_pos.x, 89.99f);
  EXPECT_EQ(in[0], t.m_map_obj_data_list()[0]) << "the same objects, not copies";
}

TEST_F(MapData, ProvinceAndZoneQueries) {
  // Five tiles in a row along x, each 180 wide: the first spans 0 to 180, the second 180 to 360,
  // and so on. Only the first and the third show their names.
  ASSERT_TRUE(map->ReadBriefBytes(mapdata::BriefBinary({{"T", 0, true, true, true, {"q0", "q1", "q2", "q3"}},
                                                        {"T", 0, true, true, false, {"300205"}},
                                                        {"T", 0, true, true, true, {"300207"}},
                                                        {"T", 0, true, true, false, {"300209"}},
                                                        {"T", 0, true, true, false, {"-7"}}},
                                                       5),
                                  0, 0, false, "p"));
  // The quadrant is 1 for the upper half in x plus 2 for the upper half in z, with the halves
  // meeting at 90. Here x = 100 and z = 50 give index 1.
  EXPECT_EQ(map->GetMapProvinceName({100, 50}), "q1");
  EXPECT_EQ(map->GetMapProvinceName({10, 170}), "q2");
  EXPECT_EQ(map->GetMapProvinceName({179.9f, 179.9f}), "q3");
  EXPECT_EQ(map->GetMapProvinceName({-1, 10}), "") << "no record";
  struct Case {
    float x;
    int zone, level;
  } cases[] = {{10, 0, 0}, {190, 6, 1}, {370, 8, 2}, {550, 10, 3}, {730, -6, 3}, {-50, 0, 0}};
  for (const Case& c : cases) {
    // The zone is one more than the name's trailing digit: 300205 gives 6 and 300209 gives 10. The
    // sign is kept, so "-7" gives -6. A name that is no number and a point without a record both
    // give 0.
    EXPECT_EQ(map->GetMapZone({c.x, 10}), c.zone) << c.x;
    // Level 0 is kept for zone 0. The negative zone does not fall back to it but shares level 3
    // with zone 10.
    EXPECT_EQ(map->GetMapZoneLevel({c.x, 10}), c.level) << c.x;
  }
  const auto names = map->GetMapProvinceNameStruct();
  // Only records that show their names are listed, so two of the five remain. The second is tile
  // 2, whose centre is at x = 2.5 * 180 = 450.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]->m_province_name, "q0");
  EXPECT_TRUE(Near(names[1]->m_pos, {450, 0, 90}));
}

// Every shorter prefix of a good file, and files whose counts or lengths cannot be right: a logged
// error, nothing kept, no callback.
TEST_F(MapData, BadFilesAreRefusedWholeWithALoggedError) {
  map->SetMapWidth(4);
  // Good data go in first, so that the checks at the end can tell a refused file from one that
  // cleared or overwrote the stores. Block 9 at width 4 starts at tile 36.
  ASSERT_TRUE(map->ReadBriefBytes(mapdata::BriefBinary({{"keep"}}, 1), 9, 9, false, "first"));
  ASSERT_TRUE(map->ReadTileBytes(kTiles, 0, false, "first"));
  const std::string tileText = mapdata::TileText(kTemplates);
  std::vector<std::pair<std::string, bool>> briefs, tiles;  // (bytes, text form)
  // Starts at length 0, so the empty file is covered, and stops one byte short of the whole file.
  for (std::size_t n = 0; n < kBrief.size(); ++n) briefs.push_back({kBrief.substr(0, n), false});
  for (std::size_t n = 0; n < kTiles.size(); ++n) tiles.push_back({kTiles.substr(0, n), false});
  // A string length that runs to six bytes, one more than a 32-bit number needs in groups of seven
  // bits. The zeros added to it below keep the file from simply ending there, so it is the length
  // itself that has to be refused.
  std::string longVarint = Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
  // The records behind this header are good ones. A column is the record's index modulo the row
  // width, so a width of 0 has to be refused before any tile is worked out.
  briefs.push_back({Bytes({1, 0, 0, 0, 0, 0, 0, 0}) + kBrief.substr(8), false});          // row width 0
  briefs.push_back({Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}), false});                // count -1
  briefs.push_back({Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}) + kBrief.substr(8), false});  // count 2^31 - 1
  // The prefix asks for 127 bytes and only 21 follow.
  briefs.push_back({Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0x7F, 'a'}) + std::string(20, '\0'), false});  // length past the end
  briefs.push_back({longVarint + std::string(20, '\0'), false});
  briefs.push_back({"A\x02" "0\x02" "1\x02" "1", true});                     // four fields
  briefs.push_back({"A\x02" "turn\x02" "1\x02" "1\x02" "1", true});          // a turn that is no number
  tiles.push_back({Bytes({0xFE, 0xFF, 0xFF, 0xFF}), false});                 // count -2
  tiles.push_back({Bytes({1, 0, 0, 0, 1, 'G', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), false});  // planes -1
  tiles.push_back({Bytes({1, 0, 0, 0, 1, 'G', 0, 0, 0, 0, 0, 0, 0, 0x40}), false});            // 2^30 adornments
  tiles.push_back({"G\x04" "p", true});                                                     // two parts
  tiles.push_back({"G\x04\x04" "r\x02" "1\x01" "2\x01" "3\x01" "4\x01" "5\x01" "6", true});   // six numbers
  tiles.push_back({"G\x04\x04" "r\x02" "1\x01" "2\x01" "3\x01" "x\x01" "5\x01" "6\x01" "7", true});
  tiles.push_back({tileText.substr(0, tileText.size() - 4), true});  // a placement cut short
  int called = 0;
  // Numbers the files across both loops without starting again, so the keys stay distinct and the
  // final value is the number of bad files, which the log count below is compared with.
  int n = 0;
  for (const auto& [bytes, isText] : briefs) {
    assets->texts["b" + std::to_string(n)] = bytes;
    if (isText)
      map->ReadMapBriefDataFromFile("b" + std::to_string(n++), 0, 0, [&] { ++called; });
    else
      map->ReadMapBriefDataFromFile2("b" + std::to_string(n++), 0, 0, [&] { ++called; });
  }
  for (const auto& [bytes, isText] : tiles) {
    assets->texts["t" + std::to_string(n)] = bytes;
    if (isText)
      map->ReadMapDataFromFile("t" + std::to_string(n++), [&] { ++called; });
    else
      map->ReadMapDataFromFile2("t" + std::to_string(n++), [&] { ++called; });
  }
  assets->DeliverLoads();
  EXPECT_EQ(called, 0);
  // One error for each file: a file with several faults is given up once and does not log again.
  EXPECT_EQ(Logged(plat::LogType::Error, "nothing of it is kept"), n);
  ASSERT_EQ(map->m_dict_map_tile_brief.size(), 1u);
  EXPECT_NE(map->m_dict_map_tile_brief.find("36_36"), nullptr);
  EXPECT_EQ(map->m_dict_map_tile_sample_data_tile_plane.size(), 1u);
  EXPECT_NE(map->m_dict_map_tile_sample_data_tile_plane.find("G"), nullptr);
  // The eight are the handmade binary files, five briefs and three tile files. The six text files
  // name no offset and are not counted.
  EXPECT_EQ(Logged(plat::LogType::Error, "at byte"), int(kBrief.size() + kTiles.size()) + 8)
      << "the binary errors name their offset";
}

TEST_F(MapData, TextReadsListTheirStoresInTheCacheFolderOnly) {
  testsupport::TempDir content, cache;
  plat::AppSettings s;
  s.contentPath = content.path().string();
  s.cachePath = cache.path().string();
  // The content and cache folders are set apart so that a listing written to the wrong one shows
  // up as a file in the content folder.
  plat::Application::Configure(s);
  map->SetMapWidth(2);
  assets->texts["bt"] = mapdata::BriefText({{"A", 0, true, true, true, {"x"}}, {"B", 0, false, true, false, {}}});
  assets->texts["tt"] = mapdata::TileText({{"A", {{"pa"}}, {{"Grove_g", 1, 0, 1}}}, {"B"}});
  int called = 0;
  map->ReadMapBriefDataFromFile("bt", 0, 0, [&] { ++called; });
  map->ReadMapDataFromFile("tt", [&] { ++called; });
  assets->DeliverLoads();
  EXPECT_EQ(called, 2);
  EXPECT_EQ(testsupport::ReadFile(cache / MapManager::kBriefListing),
            "brief\r\n\t0_0\tA\t180\r\n bridge True\r\n\t1_0\tB\t180\r\n bridge False\r\n");
  // The listing has one section per store, and a template without objects, like B here, is still
  // named in all three.
  EXPECT_EQ(testsupport::ReadFile(cache / MapManager::kTileListing),
            "tile_plane\tA\r\n\t\tpa\r\n\tB\r\nadorning\tA\r\n\t\tGrove_g\r\n\tB\r\nbrief\tA\r\n\tB\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(content.path())) << "nothing is written into the content";
  // A cache folder that cannot be written: the data are in, the callback ran, the failure logged.
  std::filesystem::remove_all(cache.path());
  // Needed before reading the same file again: the text form refuses a tile that is already in the
  // dictionary, so the read would fail and the callback would not run.
  map->ClearMapTileBrief();
  map->ReadMapBriefDataFromFile("bt", 0, 0, [&] { ++called; });
  assets->DeliverLoads();
  EXPECT_EQ(called, 3);
  EXPECT_EQ(map->m_dict_map_tile_brief.size(), 2u);
  EXPECT_EQ(Logged(plat::LogType::Error, "no cache folder for the listing brief_data.txt"), 1);
  // A callback that takes the manager with it: the listing is still tried, nothing touches the manager.
  map->ReadMapDataFromFile("tt", [&] { plat::DestroyImmediate(map->gameObject()); });
  // After this delivery map points to a destroyed object, so from here on the test may look only
  // at the log.
  assets->DeliverLoads();
  EXPECT_EQ(Logged(plat::LogType::Error, "no cache folder for the listing tile_data.txt"), 1);
}

// The sample content's map, written in both forms by the authoring side, reads the same.
TEST_F(MapData, TheSampleMapReadsTheSameInBothForms) {
  const mapdata::MapSource src = mapdata::ReadMapSource(testsupport::ReadFile(TAV_SAMPLE_MAP));
  ASSERT_EQ(src.blocks.size(), 1u);
  std::vector<TileSimple> bin, text;
  // One placement serves both forms. The text form takes its row width from the server width, so
  // the two can agree only if the sample block's own row width equals it.
  const Client::BriefPlacement at = Block(0, 0, src.serverWidth);
  ASSERT_FALSE(Client::ReadBriefBinary(mapdata::BriefBinary(src.blocks[0].tiles, src.blocks[0].rowWidth), at, bin).failed());
  ASSERT_FALSE(Client::ReadBriefText(mapdata::BriefText(src.blocks[0].tiles), at, text).failed());
  ASSERT_EQ(bin.size(), 16u);
  ASSERT_EQ(text.size(), bin.size());
  for (std::size_t i = 0; i < bin.size(); ++i) {
    // Comparing the tile keys as well as the fields catches a form that reads the records
    // correctly but lays them out in different rows.
    EXPECT_EQ(MapManager::GetDataKey(bin[i].m_x, bin[i].m_y), MapManager::GetDataKey(text[i].m_x, text[i].m_y));
    EXPECT_EQ(bin[i].m_tile_id, text[i].m_tile_id);
    // Compared exactly, so the text form has to write its numbers with enough digits to give the
    // same float back.
    EXPECT_EQ(bin[i].m_tile_rot, text[i].m_tile_rot);
    EXPECT_EQ(bin[i].m_river_flow_direction, text[i].m_river_flow_direction);
    EXPECT_EQ(bin[i].m_show_province_name, text[i].m_show_province_name);
    EXPECT_EQ(bin[i].m_province_name_array, text[i].m_province_name_array);
  }
  std::vector<Client::TileTemplate> tb, tt;
  ASSERT_FALSE(Client::ReadTileBinary(mapdata::TileBinary(src.templates), 0, 180.0f, 3, tb).failed());
  ASSERT_FALSE(Client::ReadTileText(mapdata::TileText(src.templates), 0, 180.0f, 3, tt).failed());
  ASSERT_EQ(tb.size(), tt.size());
  for (std::size_t i = 0; i < tb.size(); ++i)
    for (auto [a, b] : {std::pair{&tb[i].plane, &tt[i].plane}, std::pair{&tb[i].adorning, &tt[i].adorning}}) {
      ASSERT_EQ(a->m_map_obj_data_list().size(), b->m_map_obj_data_list().size()) << tb[i].id;
      for (std::size_t k = 0; k < a->m_map_obj_data_list().size(); ++k) {
        const MapObjectData &x = *a->m_map_obj_data_list()[k], &y = *b->m_map_obj_data_list()[k];
        // Holds only while the sample uses no "_tree_" asset other than the shared one, because
        // the text form replaces such names and the binary form keeps them.
        EXPECT_EQ(x.m_prefab_id, y.m_prefab_id);
        // Compared with a tolerance: the binary form stores adornments from the tile's centre, and
        // subtracting and adding that offset can change the last digits.
        EXPECT_TRUE(Near(x.m_pos, y.m_pos)) << x.m_prefab_id;
        EXPECT_EQ(x.m_rot_y, y.m_rot_y);
        EXPECT_EQ(x.m_river_flow_direction, y.m_river_flow_direction);
      }
    }
}

}  // namespace
