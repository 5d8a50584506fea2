// Streaming of the world map's scenery around the camera's view centre, the pieces it builds and
// what they do with loads that arrive late.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Client/World/LevelDetailComponents.h"
#include "Client/World/MapCell.h"
#include "Client/World/MapManager.h"
#include "Client/World/TileComponents.h"
#include "MapTestSupport.h"
#include "Platform/Render/Material.h"
#include "Platform/Scene/Find.h"
#include "tools/mapdata/MapDataWriter.h"

namespace {

using Client::MapCellDynamic;
using Client::MapCellLarge;
using Client::MapCellSmall;
using Client::MapManager;
using Client::MapObjectData;
using Client::MapObjectList;
using plat::Vector2;
using plat::Vector3;

// The names of the scene's objects whose names start with `prefix`, sorted.
std::set<std::string> Named(std::string_view prefix) {
  // A set holds each name once, so objects that share a name count as one here. An empty prefix
  // matches every name, and "MapPiece" takes in the "MapPieceLarge_" objects too, while
  // "MapPiece_" does not.
  std::set<std::string> out;
  for (plat::Transform* t : plat::FindObjectsOfType<plat::Transform>(true))
    if (t->gameObject()->name().rfind(prefix, 0) == 0) out.insert(t->gameObject()->name());
  return out;
}

std::set<std::string> Keys(const MapManager::Store& s) {
  std::set<std::string> out;
  for (const auto& [k, v] : s) out.insert(k);
  return out;
}

// Both ends of each range are included, so (1, 3, 1, 3) gives nine names.
std::set<std::string> Grid(const char* fmt, int x0, int x1, int y0, int y1) {
  std::set<std::string> out;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      char buf[64];
      std::snprintf(buf, sizeof buf, fmt, x, y);
      out.insert(buf);
    }
  return out;
}

// A template "T": nine ground planes, a grove, a tree, a river and an at-once object.
mapdata::Template Sample() {
  mapdata::Template t{"T"};
  for (int j = 0; j < 9; ++j) t.planes.push_back({"Tile_ground"});
  // The tests below count on these positions: an adornment's place in the world is its offset here
  // plus 180 times the tile index, so the grove of tile (1, 0) stands at (220, 40).
  t.adornments = {{"Grove_oak", 40, 0, 40}, {"tree_pine", 100, 0, 100, 90}, {"river_bend", 150, 0, 20, 0, 1, 1, 1, false},
                  {"rock_TYPE_a", 20, 0, 160}};
  return t;
}

// Drives the map manager through the camera and the step loop; loads and instantiations wait in
// assets until a test delivers them.
class Streaming : public worldtest::CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    assets = std::make_shared<worldtest::MapAssets>();
    Tavorine::CoreUtils::assetService(assets);
    Client::ClientUtils::ClearCore();
    plat::GameObject* scene = plat::GameObject::Create("SceneObject");
    root = plat::GameObject::Create("land_root", &scene->transform());
    lc = cam->gameObject()->AddComponent<Client::LevelDetailCamera>();
    Level(0);
    // Both curves are flat, so small pieces are 45 units wide and large ones 90 at whatever zoom
    // the camera has. Cell numbers then follow by division: 100 / 45 gives small cell 2, 100 / 90
    // large cell 1.
    lc->m_map_piece_width_curve = plat::AnimationCurve::Linear(0, 45, 100000, 45);
    lc->m_map_piece_plane_width_curve = plat::AnimationCurve::Linear(0, 90, 100000, 90);
    map = Client::ClientUtils::mapManager();
    // Blocks of 5 x 5 tiles from (-5, -5) to (4, 4), every tile showing "T".
    map->SetMapWidth(5);
    for (int bx : {-1, 0})
      for (int by : {-1, 0})
        map->ReadBriefBytes(mapdata::BriefBinary(std::vector<mapdata::BriefTile>(25, {"T", 0, true, true}), 5), bx, by,
                            false, "brief");
  }
  void TearDown() override {
    Client::ClientUtils::ClearCore();
    CameraTest::TearDown();
  }
  // Thresholds that put the camera's zoom (about 82.5) at `level`.
  void Level(int level) {
    // Level(2) gives {1, 2, 1000, 1000, 1000, 1000}: the zoom lies above two thresholds and below
    // the rest. level must not exceed 6, since it indexes the six entries.
    std::vector<float> t(6, 1000.0f);
    for (int i = 0; i < level; ++i) t[std::size_t(i)] = 1.0f + float(i);
    lc->m_lod_array = t;
  }
  void ReadTiles() { ASSERT_TRUE(map->ReadTileBytes(mapdata::TileBinary({Sample()}), 0, false, "tiles")); }
  // Without a duration the camera jumps within the call, and the one step after it lets the map
  // manager react to the new centre.
  void ViewAt(float x, float z) {
    wc->ViewTerrainPos(x, z, Client::WorldCamera::INVALID_FLOAT_VALUE, nullptr);
    Step(1, 0.02f);
  }
  // Unlike Named, this keeps duplicates and the order of destruction, so its size counts objects.
  std::vector<std::string> Destroyed(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& d : assets->destroyed)
      if (d.rfind(prefix, 0) == 0) out.push_back(d);
    return out;
  }

  std::shared_ptr<worldtest::MapAssets> assets;
  plat::GameObject* root = nullptr;
  Client::LevelDetailCamera* lc = nullptr;
  MapManager* map = nullptr;
};

// Two conditions hold building back: templates must have been read, and no scripted camera move
// may be running. The view position alone starts nothing in either case.
TEST_F(Streaming, NothingIsBuiltBeforeATileDataReadOrDuringAScriptedMove) {
  ViewAt(100, 100);
  Step(3);
  EXPECT_TRUE(Named("MapPiece").empty());
  ReadTiles();
  wc->ViewTerrainPos(400, 400, 300, nullptr);  // a 300 ms move by script
  for (int i = 0; i < 5; ++i) {
    Step(1, 0.02f);
    ASSERT_TRUE(wc->IsMovingToPos());
    EXPECT_TRUE(Named("MapPiece").empty()) << i;
  }
  while (wc->IsMovingToPos()) Step(1, 0.02f);
  Step(1, 0.02f);
  // 400 is in small cell 8 and large cell 4.
  EXPECT_EQ(Named("MapPiece_"), Grid("MapPiece_%d_%d", 7, 9, 7, 9));
  EXPECT_EQ(Named("MapPieceLarge_"), Grid("MapPieceLarge_%d_%d", 3, 5, 3, 5));
}

TEST_F(Streaming, TheScenarioAtOneHundredAtLevelsZeroAndTwo) {
  ReadTiles();
  ViewAt(100, 100);
  // The centre of small cell 2 rather than the view point: (2 + 0.5) * 45 = 112.5.
  EXPECT_TRUE(worldtest::Near(map->m_current_tile_center, {112.5f, 112.5f}));
  EXPECT_EQ(Keys(map->m_current_map_data_tile_plane), Grid("%d_%d", -1, 1, -1, 1));
  EXPECT_EQ(Keys(map->m_current_map_data_adorning), Grid("%d_%d", -1, 1, -1, 1));
  EXPECT_TRUE(map->m_current_map_data_tile_detail.empty());
  EXPECT_EQ(Named("MapPiece_"), Grid("MapPiece_%d_%d", 1, 3, 1, 3));
  EXPECT_EQ(Named("MapPieceLarge_"), Grid("MapPieceLarge_%d_%d", 0, 2, 0, 2));
  EXPECT_EQ(Named("dynamic_piece_"), (std::set<std::string>{"dynamic_piece_0_0"}));
  EXPECT_EQ(map->m_map_piece.size(), 9u);
  for (const auto& [key, piece] : map->m_map_piece_large)
    EXPECT_EQ(piece.get()->gameObject()->transform().parent(), &root->transform());
  // Placed tile (0, 0): the grove at (40, 40) goes to small piece (0, 0), which is not around (2, 2).
  EXPECT_TRUE(worldtest::Near(map->m_current_map_data_adorning.find("0_0")->m_map_obj_data_list()[0]->m_pos, {40, 0, 40}));
  // Large pieces ask the "_TYPE_" objects at once and the rest through the slow queue.
  std::multiset<std::string> now, slow;
  for (const auto& p : assets->now) now.insert(p.name);
  for (const auto& p : assets->slow) slow.insert(p.name);
  // Large pieces 0 to 2 cover 0 to 270 on both axes; the rocks of tile row 1 stand at z = 340 and
  // those of tile column -1 at x = -160, so both fall outside.
  EXPECT_EQ(now.count("rock_TYPE_a"), 2u);  // the rocks of tiles (0, 0) and (1, 0), at (20, 160) and (200, 160)
  EXPECT_EQ(slow.count("rock_TYPE_a"), 0u);
  EXPECT_GT(slow.count("Tile_ground"), 0u);
  // Groves stand at -140, 40 and 220 on each axis, while small pieces 1 to 3 cover 45 to 180.
  EXPECT_EQ(now.count("Grove_oak"), 0u) << "no placed grove lies in small pieces 1..3";

  // Level 2: the detail store covers tiles -2..1 with one "T_lod2" at each tile's centre.
  Level(2);
  map->UpdatePieceWidth(44, 90);  // any change forces a re-read at the new level
  ViewAt(100, 100);
  EXPECT_EQ(Keys(map->m_current_map_data_tile_detail), Grid("%d_%d", -2, 1, -2, 1));
  EXPECT_TRUE(map->m_current_map_data_tile_plane.empty());
  EXPECT_TRUE(map->m_current_map_data_adorning.empty());
  for (const auto& [key, tile] : map->m_current_map_data_tile_detail) {
    ASSERT_EQ(tile.m_map_obj_data_list().size(), 1u);
    const MapObjectData& o = *tile.m_map_obj_data_list()[0];
    EXPECT_EQ(o.m_prefab_id, "T_lod2");
    EXPECT_EQ(o.m_lod, 2);
    EXPECT_FALSE(o.m_river_flow_direction);
    // Tile n has its centre at 180 n + 90. For tile -2 that is -270, and -270 - 90 = -360 leaves
    // no remainder; the -0.0 that fmod gives for it compares equal to 0.
    EXPECT_EQ(std::fmod(o.m_pos.x - 90.0f, 180.0f), 0.0f) << key;
  }
}

// The work done depends on which cells the view is in, not on the view position itself. A width
// change sets m_force_update_once, which makes the next step rebuild although the view has not
// moved.
TEST_F(Streaming, AMoveInsideOneCellDoesNoWorkAndAWidthChangeRebuildsInTheSameFrame) {
  ReadTiles();
  ViewAt(100, 100);
  assets->DeliverAll();
  const auto before = Named("");
  const std::size_t destroyed = assets->destroyed.size();
  const Client::TileData* placed = map->m_current_map_data_tile_plane.find("0_0");
  // This copy of the shared pointer keeps the object alive, so an equal pointer later means the
  // tile was kept, not rebuilt at a reused address.
  const auto planeFirst = placed->m_map_obj_data_list()[0];
  ViewAt(110, 110);  // still small cell (2, 2), large (1, 1), tile (0, 0)
  EXPECT_TRUE(assets->now.empty() && assets->slow.empty());
  EXPECT_EQ(assets->destroyed.size(), destroyed);
  EXPECT_EQ(Named(""), before);
  EXPECT_EQ(map->m_current_map_data_tile_plane.find("0_0")->m_map_obj_data_list()[0], planeFirst);
  // A move one small cell on keeps the placed tiles that stay in the window.
  ViewAt(140, 110);
  // At 140 the small cell is 3 (140 / 45 = 3.1) but the tile is still 0, so the pieces change and
  // the tile data stays.
  EXPECT_EQ(map->m_current_map_data_tile_plane.find("0_0")->m_map_obj_data_list()[0], planeFirst);
  assets->DeliverAll();

  // The same widths change nothing; a new one destroys and recreates 9 + 9 pieces in one frame.
  map->UpdatePieceWidth(45, 90);
  EXPECT_FALSE(map->m_force_update_once);
  map->UpdatePieceWidth(45, 100);
  map->UpdatePieceWidth(50, 100);  // two before a step: one forced update with the last widths
  EXPECT_TRUE(map->m_force_update_once);
  // Counted before the step and subtracted after it, so pieces destroyed by the earlier moves do
  // not count. The two narrower prefixes together cover what "MapPiece" matches here.
  const std::size_t gone = Destroyed("MapPiece").size();
  Step(1, 0.02f);
  EXPECT_FALSE(map->m_force_update_once);
  EXPECT_EQ(Destroyed("MapPiece_").size() + Destroyed("MapPieceLarge_").size() - gone, 18u);
  EXPECT_EQ(map->m_map_piece.size(), 9u);
  EXPECT_EQ(map->m_map_piece_large.size(), 9u);
  EXPECT_EQ(Named("MapPiece_"), Grid("MapPiece_%d_%d", 1, 3, 1, 3));        // 140 / 50 -> cell 2
  EXPECT_EQ(Named("MapPieceLarge_"), Grid("MapPieceLarge_%d_%d", 0, 2, 0, 2));  // 140 / 100 -> cell 1
  // A width that is no positive number is refused.
  map->UpdatePieceWidth(0, 100);
  // NaN fails every comparison with 0, so a refusal written as width <= 0 would let it through.
  map->UpdatePieceWidth(50, std::nanf(""));
  EXPECT_EQ(map->m_piece_width, 50.0f);
  EXPECT_EQ(Logged(plat::LogType::Error, "piece widths must be positive numbers"), 2);
}

TEST_F(Streaming, TheStoresEachLevelEmptiesAndFills) {
  ReadTiles();
  // Expected state after ReadData at each level, with true for a store that holds tiles. Level 3,
  // for instance, fills planes and detail and empties the other two.
  struct Case {
    int lod;
    bool adorning, plane, detail, brief;  // holds data afterwards
  } cases[] = {{0, true, true, false, false}, {1, true, true, false, false}, {2, false, false, true, false},
               {3, false, true, true, false}, {4, false, false, true, false}, {5, false, true, false, true}};
  // The marker is a key no tile has. It shows whether a store was emptied or left alone, which an
  // empty store could not.
  auto fill = [&] {
    for (MapManager::Store* s : {&map->m_current_map_data_adorning, &map->m_current_map_data_tile_plane,
                                 &map->m_current_map_data_tile_detail, &map->m_current_map_data_tile_brief}) {
      s->clear();
      s->emplace("marker", Client::TileData());
    }
  };
  for (const Case& c : cases) {
    fill();
    map->ReadData(0, 0, c.lod);
    EXPECT_EQ(!map->m_current_map_data_adorning.empty(), c.adorning) << c.lod;
    EXPECT_EQ(!map->m_current_map_data_tile_plane.empty(), c.plane) << c.lod;
    EXPECT_EQ(!map->m_current_map_data_tile_detail.empty(), c.detail) << c.lod;
    EXPECT_EQ(!map->m_current_map_data_tile_brief.empty(), c.brief) << c.lod;
    if (c.lod == 5) {
      EXPECT_EQ(map->m_current_map_data_tile_brief.find("0_0")->m_map_obj_data_list()[0]->m_prefab_id, "T_lod5");
    }
  }
  for (int lod : {6, -1}) {
    fill();
    map->ReadData(0, 0, lod);
    for (const MapManager::Store* s : {&map->m_current_map_data_adorning, &map->m_current_map_data_tile_plane,
                                       &map->m_current_map_data_tile_detail, &map->m_current_map_data_tile_brief})
      EXPECT_NE(s->find("marker"), nullptr) << lod;
  }
  // Window half-sizes: 2 for the default widths, 3 for 360.
  EXPECT_EQ(map->WindowHalf(45), 2);
  EXPECT_EQ(map->WindowHalf(90), 2);
  EXPECT_EQ(map->WindowHalf(360), 3);
  // A template the store does not hold is logged and its tile left out.
  map->m_dict_map_tile_brief.find("0_0")->m_tile_id = "Missing";
  // Starts from an empty store, so neither the marker nor an earlier read adds to the count: nine
  // tiles less the missing one gives 8.
  map->m_current_map_data_tile_plane.clear();
  map->ReadData(0, 0, 0);
  EXPECT_EQ(map->m_current_map_data_tile_plane.find("0_0"), nullptr);
  EXPECT_EQ(map->m_current_map_data_tile_plane.size(), 8u);
  EXPECT_GE(Logged(plat::LogType::Log, "Missing"), 1);
}

// Groves leave in two ways: AddCity removes those already standing, and a piece rebuilt later
// destroys those that arrive inside a registered city.
TEST_F(Streaming, CityRadiusIsInclusiveAndGrovesStayRemoved) {
  ReadTiles();
  ViewAt(100, 100);
  // Tile (0, 0)'s grove at (40, 40) lies in small piece (0, 0): view from there.
  ViewAt(30, 30);
  // Pieces -1 to 1 now cover -45 to 90, which holds the grove at (40, 40) and none of its
  // neighbours 180 units away.
  assets->DeliverAll();
  auto groveCount = [&] {
    int n = 0;
    for (const auto& [k, p] : map->m_map_piece)
      if (MapCellSmall* s = p.get()) n += int(s->m_grove_list.size());
    return n;
  };
  const int groves = groveCount();
  ASSERT_GT(groves, 0);
  // Exactly at the radius: removed by the city's registration.
  map->AddCity("c1", 40, 50, 10);
  EXPECT_EQ(groveCount(), groves - 1);
  // From the city at (40, 50) the point (40, 40) is exactly 10 away and still in range; (40, 39.9)
  // is 10.1 away and out.
  EXPECT_TRUE(map->IsInCityRange({40, 40}));
  EXPECT_FALSE(map->IsInCityRange({40, 39.9f}));
  // The same id and place with a larger radius removes no further groves.
  map->AddCity("c1", 40, 50, 1000);
  EXPECT_EQ(groveCount(), groves - 1);
  // Removing the city does not bring the grove back.
  map->RemoveCity("c1");
  EXPECT_EQ(groveCount(), groves - 1);
  EXPECT_TRUE(map->m_city_dict.empty());
  // A rebuilt piece tests the register on arrival: a grove at the radius is destroyed then.
  map->AddCity("c2", 40, 30, 10);
  const std::size_t before = assets->destroyed.size();
  // 91 in place of 90 changes the large width only, yet the small pieces are rebuilt as well and
  // ask for their groves again.
  map->UpdatePieceWidth(45, 91);
  Step(1, 0.02f);
  assets->DeliverAll();
  EXPECT_EQ(std::count(assets->destroyed.begin() + std::ptrdiff_t(before), assets->destroyed.end(), "Grove_oak(Clone)"),
            1);
  EXPECT_EQ(groveCount(), groves - 1);
  map->ClearCiity();
  EXPECT_TRUE(map->m_city_dict.empty());
}

// A reload is asynchronous: the request changes nothing, and the arrival swaps the templates and
// forces one update.
TEST_F(Streaming, AReloadOfTheTileDataRebuildsFromTheNewTemplates) {
  ReadTiles();
  ViewAt(100, 100);
  assets->DeliverAll();
  assets->texts["tiles2"] = mapdata::TileBinary({{"T", {{"Tile_sand"}}, {}}});
  map->ReadMapDataFromFile2("tiles2", nullptr);
  ViewAt(105, 100);
  EXPECT_NE(map->m_dict_map_tile_sample_data_tile_plane.find("T")->m_map_obj_data_list().size(), 1u)
      << "the old templates serve until the new file is in";
  EXPECT_FALSE(map->m_current_map_data_tile_plane.empty());
  assets->DeliverLoads();
  EXPECT_TRUE(map->m_force_update_once);
  Step(1, 0.02f);
  EXPECT_EQ(map->m_current_map_data_tile_plane.find("0_0")->m_map_obj_data_list()[0]->m_prefab_id, "Tile_sand");
}

// ---- the pieces on their own ----

MapObjectList Objects(std::initializer_list<std::tuple<const char*, Vector3, float, bool>> list) {
  MapObjectList out;
  for (const auto& [name, pos, rot, river] : list)
    out.push_back(std::make_shared<MapObjectData>(name, pos, rot, Vector3{1, 1, 1}, river, 0));
  return out;
}

class Pieces : public worldtest::MapTest {
 protected:
  template <class T>
  T* Piece(const char* name, Vector3 at = {}) {
    plat::GameObject* go = plat::GameObject::Create(name);
    go->transform().SetPosition(at);
    return go->AddComponent<T>();
  }
};

// An instantiation cannot be withdrawn once asked for, so the pieces must dispose of objects they
// no longer want as they arrive.
TEST_F(Pieces, LateLoadsAreDestroyedOnArrival) {
  // A small piece cleared while its groves load, and one refreshed twice.
  auto* a = Piece<MapCellSmall>("a");
  a->AddObject(Objects({{"Grove_1", {1, 0, 1}, 0, true}, {"Tile_x", {2, 0, 2}, 0, true}}));
  a->Refresh();
  EXPECT_EQ(assets->now.size(), 1u) << "a small piece instantiates its groves only";
  auto* b = Piece<MapCellSmall>("b");
  b->AddObject(Objects({{"Grove_2", {1, 0, 1}, 0, true}}));
  b->Refresh();
  // The second Refresh asks for Grove_2 again while the first request is pending. Two objects
  // arrive; one is destroyed and one stays in m_grove_list.
  b->Refresh();
  a->DestroySelf();
  assets->DeliverAll();
  EXPECT_EQ(std::count(assets->destroyed.begin(), assets->destroyed.end(), "Grove_1(Clone)"), 1);
  EXPECT_EQ(std::count(assets->destroyed.begin(), assets->destroyed.end(), "Grove_2(Clone)"), 1);
  EXPECT_EQ(b->m_grove_list.size(), 1u);
  // A large piece destroyed while loading.
  auto* l = Piece<MapCellLarge>("l");
  l->AddObject(Objects({{"Tile_g", {1, 0, 1}, 0, true}}));
  l->Refresh();
  l->DestroySelf();
  assets->DeliverAll();
  EXPECT_EQ(std::count(assets->destroyed.begin(), assets->destroyed.end(), "Tile_g(Clone)"), 1);
}

TEST_F(Pieces, ArrivingObjectsAreTreatedByName) {
  auto with = [this](const char* name, auto add) {
    // name and add are captured by value, because the factory runs at delivery, after with has
    // returned. The "(Clone)" ending matches what MapAssets::Make gives by default.
    assets->factories[name] = [name, add] {
      plat::GameObject* go = plat::GameObject::Create(std::string(name) + "(Clone)");
      plat::GameObject* child = plat::GameObject::Create("part", &go->transform());
      add(go, child);
      return go;
    };
  };
  auto river = [](plat::GameObject* go, plat::GameObject*) {
    go->AddComponent<plat::MeshRenderer>();
    go->AddComponent<Client::FlowDirection>();
  };
  with("river_a", river);
  with("river_b", river);
  auto tree = [](plat::GameObject*, plat::GameObject* child) {
    child->AddComponent<plat::MeshRenderer>();
    child->AddComponent<Client::LockRotate180>();
  };
  with("tree_turned", tree);
  with("tree_straight", tree);
  with("Tile_x_lod2", [](plat::GameObject*, plat::GameObject* child) {
    child->AddComponent<plat::MeshRenderer>();
    child->AddComponent<Client::LockRotate180>();
    child->AddComponent<Client::LockAngle45>();
  });
  // The piece stands away from the origin, so adding its own offset to an object would show:
  // tree_turned must end at (20, 0, 10), not at (65, 0, 55).
  auto* l = Piece<MapCellLarge>("l", {45, 0, 45});
  l->AddObject(Objects({{"river_a", {10, 0, 10}, 0, false},
                        {"river_b", {10, 0, 20}, 0, true},
                        {"tree_turned", {20, 0, 10}, 90, true},
                        {"tree_straight", {20, 0, 20}, 0, true}}));
  l->Refresh();
  assets->DeliverAll();
  ASSERT_EQ(l->m_object_list.size(), 4u);
  auto flow = [&](int i) {
    return l->m_object_list[std::size_t(i)].get()->GetComponent<plat::MeshRenderer>()->GetPropertyBlock().GetFloat(
        "_FlowDirection");
  };
  EXPECT_EQ(flow(0), -1.0f);
  // With the flag true the piece writes nothing, so the optional is empty; with it false the river
  // gets -1.
  EXPECT_FALSE(flow(1).has_value());
  auto treeRot = [&](int i) {
    // -9 marks a renderer with no material or with no _TreeRot set, a value no turn used here
    // produces.
    auto* r = l->m_object_list[std::size_t(i)].get()->GetComponentInChildren<plat::MeshRenderer>();
    return r->sharedMaterial ? r->sharedMaterial->floats.count("_TreeRot") ? r->sharedMaterial->GetFloat("_TreeRot") : -9.0f
                             : -9.0f;
  };
  // The shader takes radians: 90 degrees is pi / 2 = 1.5708.
  EXPECT_NEAR(treeRot(2), 1.5708f, 1e-4f);
  EXPECT_EQ(treeRot(3), -9.0f) << "turn 0 leaves the shader alone";
  plat::GameObject* turned = l->m_object_list[2].get();
  EXPECT_TRUE(worldtest::Near(turned->transform().position(), {20, 0, 10}));
  EXPECT_NEAR(turned->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(turned->transform().parent(), l->transform());
  // A "Tile_" model in the dynamic piece: its turn, the fixed angle of its parts, the lod2 shader turn.
  auto* d = Piece<MapCellDynamic>("d");
  Client::MapManager::Store store;
  Client::TileData t;
  t.m_map_obj_data_list() = Objects({{"Tile_x_lod2", {90, 0, 90}, 180, false}});
  store.emplace("0_0", t);
  // UpdatePiece takes its footprint from a camera, so one must exist before the call although the
  // test does not use it again.
  plat::Camera* camera = MakeCamera({90, 200, -110}, 30.0f, "Main");
  (void)camera;
  d->UpdatePiece(2, 180, store);
  assets->DeliverAll();
  ASSERT_EQ(d->m_tile_obj_dic.size(), 1u);
  plat::GameObject* model = d->m_tile_obj_dic.begin()->second.get();
  ASSERT_NE(model, nullptr);
  EXPECT_NEAR(model->transform().eulerAngles().y, 180.0f, 1e-3f);
  plat::GameObject* part = model->transform().GetChild(0)->gameObject();
  EXPECT_NEAR(part->transform().eulerAngles().x, 45.0f, 1e-3f);
  EXPECT_NEAR(part->GetComponent<plat::MeshRenderer>()->sharedMaterial->GetFloat("_TreeRot"), 3.1415927f, 1e-5f);
}

// The piece keeps a dictionary of tile objects and compares it with the footprint at each
// UpdatePiece: held positions stay, new ones are asked for, and those that left are destroyed.
TEST_F(Pieces, TheDynamicPieceKeepsItsFootprintAndDropsWhatLeftIt) {
  plat::Camera* camera = MakeCamera({90, 200, -110}, 30.0f, "Main");
  auto* d = Piece<MapCellDynamic>("d");
  Client::MapManager::Store store;
  // Tiles stand at x = 90, 270 and 450; the far one below at 90 + 180 * 40 = 7290.
  for (int i = 0; i < 3; ++i) {
    Client::TileData t;
    t.m_map_obj_data_list() = Objects({{"Tile_m", {90.0f + 180 * i, 0, 90}, 0, false}});
    store.emplace(std::to_string(i) + "_0", t);
  }
  Client::TileData far;
  far.m_map_obj_data_list() = Objects({{"Tile_far", {90.0f + 180 * 40, 0, 90}, 0, false}});
  store.emplace("40_0", far);
  d->UpdatePiece(2, 180, store);
  EXPECT_EQ(d->m_lod, 2);
  EXPECT_EQ(d->m_tile_obj_dic.size(), 3u) << "the far tile is outside the padded footprint";
  assets->DeliverAll();
  const std::size_t made = assets->destroyed.size();
  d->UpdatePiece(2, 180, store);
  EXPECT_TRUE(assets->now.empty()) << "positions already held are not asked again";
  // Move the camera away while a position loads: the entry goes, the late object is destroyed.
  Client::TileData late;
  late.m_map_obj_data_list() = Objects({{"Tile_late", {90, 0, 270}, 0, false}});
  store.emplace("0_1", late);
  d->UpdatePiece(2, 180, store);
  ASSERT_EQ(assets->now.size(), 1u);
  // This is the far tile's x, so the three Tile_m and the pending Tile_late leave the footprint
  // and Tile_far enters it.
  camera->transform()->SetPosition({90 + 180 * 40, 200, -110});
  d->UpdatePiece(2, 180, store);
  assets->DeliverAll();
  EXPECT_EQ(std::count(assets->destroyed.begin() + std::ptrdiff_t(made), assets->destroyed.end(), "Tile_late(Clone)"), 1);
  EXPECT_EQ(std::count(assets->destroyed.begin() + std::ptrdiff_t(made), assets->destroyed.end(), "Tile_m(Clone)"), 3);
  ASSERT_EQ(d->m_tile_obj_dic.size(), 1u);
  EXPECT_NE(d->m_tile_obj_dic.begin()->second.get(), nullptr);
  d->DestroySelf();
  EXPECT_TRUE(d->m_tile_obj_dic.empty());
  EXPECT_TRUE(d->gameObject()->activeSelf()) << "the dynamic piece only clears";
}

}  // namespace
