// The unlock bitmask, its set-up and refusals, tile changes and counting, temporary openings, the
// mask textures and their uploads, and the disabled bitmask on disk.
#include <filesystem>
#include <fstream>

#include "Client/World/Fog/FogFixtures.h"
#include "Client/World/Fog/FogTestSupport.h"
#include "Platform/App/Application.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Scene/Layers.h"

namespace {

using namespace fogtest;

// Opening one tile of a fogged grid sets exactly the byte and bit numpy's packbits puts it on,
// in the array the module handed over.
TEST_F(FogTest, BitLayoutMatchesNumpyPackbits) {
  for (const auto& c : fogfix::kOneHot) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " tile (" << c.x << ", " << c.y << ")");
    auto bits = AllFog(c.side);
    ASSERT_TRUE(Init(c.side, bits));
    EXPECT_EQ(Fog::Tile2Id(c.x, c.y), c.x + c.y * c.side);
    Fog::OpenFog(c.x, c.y);
    for (std::size_t i = 0; i < bits->size(); ++i)
      EXPECT_EQ((*bits)[i], i == std::size_t(c.byteIndex) ? c.byteValue : 0) << "byte " << i;
    EXPECT_FALSE(Fog::HasFogAt(c.x, c.y, false));
  }
  // A random grid read back tile by tile, from the bytes and from the 64-bit words.
  const int side = fogfix::kRandomSide[0];
  auto bytes = std::make_shared<Bytes>(std::begin(fogfix::kRandomBytes), std::end(fogfix::kRandomBytes));
  for (int form = 0; form < 2; ++form) {
    if (form == 0)
      ASSERT_TRUE(Init(0, bytes));  // side from the length: floor(sqrt(8 * 172)) = 37
    else
      ASSERT_TRUE(Fog::InitFogSystem(side, {std::begin(fogfix::kRandomWords), std::end(fogfix::kRandomWords)}, lowLevel));
    ASSERT_EQ(Fog::MapSize, side);
    int fogged = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const bool open = fogfix::kRandomOpen[x + y * side];
        fogged += !open;
        ASSERT_EQ(Fog::HasFogAt(x, y, false), !open) << form << ": (" << x << ", " << y << ")";
        ASSERT_EQ(Alpha(x, y), open ? 0 : 128);
      }
    EXPECT_EQ(Fog::FogNumber, fogged);
  }
}

TEST_F(FogTest, WordFormAndSideFromLength) {
  // Only bit 10 of the first word: tile 10 (byte 1, bit 2) is the open one.
  ASSERT_TRUE(Fog::InitFogSystem(10, std::vector<std::int64_t>{1 << 10, 0}, lowLevel));
  EXPECT_FALSE(Fog::HasFogAt(0, 1, false));
  EXPECT_EQ((*Fog::FogUnlockData)[1], 4);
  EXPECT_EQ(Fog::FogNumber, 99);
  ASSERT_TRUE(Init(0, AllFog(10)));  // 13 bytes
  EXPECT_EQ(Fog::MapSize, 10);
  EXPECT_EQ(Fog::LodMaskAlpha->width(), 20);
  EXPECT_EQ(Fog::LodMaskAlpha->format(), plat::TextureFormat::Alpha8);
  EXPECT_FALSE(Fog::LodMaskAlpha->mipChain());
}

TEST_F(FogTest, AllClearDrawsNothing) {
  MakeScene();
  ASSERT_TRUE(Init(8, std::make_shared<Bytes>(8, 255)));
  EXPECT_TRUE(Fog::IsAllFogClear());
  EXPECT_TRUE(Fog::IsAllFogOpen());
  EXPECT_EQ(Fog::FogNumber, 0);
  EXPECT_EQ(Fog::LodMask, nullptr);
  EXPECT_EQ(high->material()->GetTexture("_MaskTex"), nullptr);
  // Tile changes still reach the bitmask, never a texture.
  Fog::CloseFog(1, 1);
  EXPECT_TRUE(Fog::HasFogAt(1, 1, false));
  EXPECT_TRUE(Fog::CreateFadeGroup(Fog::FadeTile2Id(0, 0), Fog::FADE_TYPE_EXPLORE, 5));
  Fog::ChangeLevel(2);
  Step(3);
  EXPECT_EQ(Fog::LodMask, nullptr);
}

TEST_F(FogTest, RefusedSetUpChangesNothing) {
  auto bits = AllFog(10);
  ASSERT_TRUE(Init(10, bits));
  Fog::OpenFog(4, 4);
  const auto before = Fog::LodMaskAlpha;
  struct Case {
    const char* what;
    int side;
    std::shared_ptr<Bytes> data;
    const char* log;
  } cases[] = {
      {"shorter than the grid", 20, std::make_shared<Bytes>(49, 0), "holds 49 bytes, a grid of side 20 needs 50"},
      {"empty", 0, std::make_shared<Bytes>(), "a grid side of 0"},
      {"no data", 4, nullptr, "no fog data"},
      {"too large a side", Fog::kMaxMapSize + 1, std::make_shared<Bytes>(1, 0), "a grid side of 8193 is outside 1 .. 8192"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Init(c.side, c.data));
    EXPECT_EQ(Logged(plat::LogType::Error, c.log), 1);
    EXPECT_EQ(Fog::MapSize, 10);
    EXPECT_EQ(Fog::FogUnlockData, bits);
    EXPECT_EQ(Fog::FogNumber, 99);
    EXPECT_EQ(Fog::LodMaskAlpha, before);
  }
}

TEST_F(FogTest, ANewSideRemakesTexturesAndConnections) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Fog::OpenFog(0, 0);
  Fog::BuildConnections(0, 0, true);
  ASSERT_TRUE(Init(30, AllFog(30)));
  EXPECT_EQ(Fog::LodMask->width(), 60);
  EXPECT_EQ(high->material()->GetTexture("_MaskTexAlpha"), Fog::LodMaskAlpha);
  Fog::OpenFog(29, 29);  // past the first textures and map
  Fog::BuildConnections(29, 29, false);
  EXPECT_EQ(Fog::GetConnection(29, 29), Fog::ConnectionOpen);
  EXPECT_EQ(Fog::GetConnection(28, 29), Fog::ConnectionClose);
  EXPECT_EQ(Alpha(29, 29), 0);
  // The same side keeps them.
  const auto tex = Fog::LodMask;
  ASSERT_TRUE(Init(30, AllFog(30)));
  EXPECT_EQ(Fog::LodMask, tex);
}

TEST_F(FogTest, SetUpBindsTheMasksOnThePlanes) {
  MakeScene();
  ASSERT_TRUE(Init(4, Grid({"#...", "....", "..#.", "...."})));
  EXPECT_EQ(high->material()->GetTexture("_MaskTex"), Fog::LodMask);
  EXPECT_EQ(high->material()->GetTexture("_MaskTexAlpha"), Fog::LodMaskAlpha);
  EXPECT_EQ(mountain->material()->GetTexture("_MaskTex"), Fog::LodMask);
  EXPECT_EQ(mountain->material()->GetTexture("_MaskTexAlpha"), nullptr);
  // On the planes' own instances: the shared materials stay as they were.
  EXPECT_EQ(high->material()->name, "highLevelFog (Instance)");
  EXPECT_EQ(Uploads(Fog::LodMask), 1);
  EXPECT_EQ(Uploads(Fog::LodMaskAlpha), 1);
  EXPECT_EQ(Alpha(0, 0), 128);
  EXPECT_EQ(Alpha(1, 0), 0);
  EXPECT_EQ(Alpha(2, 2), 128);
  EXPECT_EQ(Highlight(0, 0), 0);
  EXPECT_EQ(Fog::FogNumber, 2);
}

TEST_F(FogTest, CountingFollowsRealChanges) {
  ASSERT_TRUE(Init(20, AllFog(20)));
  EXPECT_EQ(Fog::FogNumber, 400);
  Fog::OpenFog(3, 3);
  Fog::OpenFog(3, 3);  // already open: counted once
  EXPECT_EQ(Fog::FogNumber, 399);
  Fog::CloseFog(3, 3);
  Fog::CloseFog(3, 3);
  EXPECT_EQ(Fog::FogNumber, 400);
  Fog::OpenFog(-1, 0);
  Fog::OpenFog(20, 0);  // outside: ignored
  EXPECT_EQ(Fog::FogNumber, 400);
  // Every tile open: all fog open.
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) Fog::OpenFog(x, y);
  EXPECT_TRUE(Fog::IsAllFogOpen());
  // A group close: (7, 12) lies in the group of tiles 5..9 x 10..14.
  Fog::CloseGroupFog(7, 12);
  EXPECT_EQ(Fog::FogNumber, 25);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      EXPECT_EQ(Fog::HasFogAt(x, y, false), x >= 5 && x <= 9 && y >= 10 && y <= 14) << x << ", " << y;
  EXPECT_EQ(Fog::GetGroupIdByTile(7, 12), Fog::Tile2Id(5, 10));
  EXPECT_FALSE(Fog::HasGroupOpen(9, 14));
  EXPECT_TRUE(Fog::HasGroupOpen(10, 14));
  // AddFog draws fog without counting it.
  Fog::AddFog(0, 0);
  EXPECT_TRUE(Fog::HasFogAt(0, 0, false));
  EXPECT_EQ(Fog::FogNumber, 25);
  EXPECT_EQ(Alpha(0, 0), 128);
}

TEST_F(FogTest, TemporaryOpenings) {
  ASSERT_TRUE(Init(10, Grid({"#.........", "##........", "..........", "..........", "..........", "..........",
                             "..........", "..........", "..........", ".........."})));
  EXPECT_FALSE(Fog::AddTempOpenFog(5, 5));  // open
  EXPECT_TRUE(Fog::AddTempOpenFog(0, 0));
  EXPECT_FALSE(Fog::AddTempOpenFog(0, 0));  // already
  EXPECT_FALSE(Fog::AddTempOpenFog(-1, 0));
  EXPECT_TRUE(Fog::HasFogAt(0, 0, false));
  EXPECT_FALSE(Fog::HasFogAt(0, 0, true));
  EXPECT_EQ(Alpha(0, 0), 0);
  EXPECT_EQ(Fog::FogNumber, 3);
  // Still fog for the group and area questions.
  EXPECT_FALSE(Fog::HasGroupOpen(0, 0));
  EXPECT_FALSE(Fog::IsAllOpenedArround(1, 1, 3));  // 2 x 2: (0..1, 0..1)
  EXPECT_TRUE(Fog::IsAllOpenedArround(3, 3, 3));
  EXPECT_FALSE(Fog::IsAllOpenedArround(2, 2, 4));  // 4 x 4 from (0, 0)
  Fog::RemoveTempOpenFog(0, 0);
  EXPECT_TRUE(Fog::HasFogAt(0, 0, true));
  EXPECT_EQ(Alpha(0, 0), 128);
  // Opened for real meanwhile: the removal leaves it open.
  EXPECT_TRUE(Fog::AddTempOpenFog(1, 1));
  Fog::OpenFog(1, 1);
  Fog::RemoveTempOpenFog(1, 1);
  EXPECT_EQ(Alpha(1, 1), 0);
}

TEST_F(FogTest, OneUploadPerTexturePerFrame) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  const auto m0 = Uploads(Fog::LodMask), a0 = Uploads(Fog::LodMaskAlpha);
  Fog::OpenFog(1, 1);
  Fog::OpenFog(2, 1);
  Fog::CloseFog(5, 5);
  EXPECT_EQ(Uploads(Fog::LodMaskAlpha), a0);  // nothing before the frame
  Step();
  EXPECT_EQ(Uploads(Fog::LodMask), m0 + 1);
  EXPECT_EQ(Uploads(Fog::LodMaskAlpha), a0 + 1);
  Step();  // nothing changed
  EXPECT_EQ(Uploads(Fog::LodMaskAlpha), a0 + 1);
  // High level: many groups and a reveal in one frame still upload each texture once.
  Fog::ChangeLevel(2);
  for (int i = 0; i < 4; ++i) Fog::CreateFadeGroup(Fog::FadeTile2Id(5 * (i % 2), 5 * (i / 2)), 2, 5);
  Fog::CrateFadeFog({{1, 1}});
  Fog::OpenFog(3, 3);
  Step();
  EXPECT_EQ(Uploads(Fog::LodMask), m0 + 2);
  EXPECT_EQ(Uploads(Fog::LodMaskAlpha), a0 + 2);
}

TEST_F(FogTest, AGroupRemovalKeepsAPendingUpload) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Fog::CreateFadeGroup(Fog::FadeTile2Id(5, 5), 1, 5);
  const auto a0 = Uploads(Fog::LodMaskAlpha);
  Fog::OpenFog(0, 0);
  Fog::RemoveFadeGroupById(Fog::FadeTile2Id(5, 5));  // low level: writes without uploading
  Step();
  EXPECT_EQ(Uploads(Fog::LodMaskAlpha), a0 + 1);
}

TEST_F(FogTest, AShortenedSharedArrayIsNeverWrittenPast) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  // A module that shortened the shared array: no write goes past its end, nothing throws.
  Fog::FogUnlockData->resize(2);
  Fog::OpenFog(9, 9);
  EXPECT_TRUE(Fog::HasFogAt(9, 9, false));
  Fog::OpenFog(1, 0);
  EXPECT_FALSE(Fog::HasFogAt(1, 0, false));
  Step(2);
  EXPECT_EQ(Logged(plat::LogType::Error, ""), 0);
}

// Coordinates and sizes a module could pass: answered at once, nothing read or written outside.
TEST_F(FogTest, FarOutsideTheGrid) {
  ASSERT_TRUE(Init(10, Grid({"#.........", "..........", "..........", "..........", "..........", "..........",
                             "..........", "..........", "..........", "........#."})));
  constexpr int kBig = 2147483647;
  EXPECT_FALSE(Fog::HasFogAt(kBig, kBig, false));
  EXPECT_FALSE(Fog::HasFogAt(-kBig - 1, 0, false));
  EXPECT_FALSE(Fog::IsAllOpenedArround(5, 5, kBig));
  EXPECT_TRUE(Fog::IsAllOpenedArround(kBig, -kBig, kBig));
  EXPECT_TRUE(Fog::IsAllOpenedArround(5, 5, -4));
  EXPECT_EQ(Fog::Tile2Id(kBig, kBig), int(std::uint32_t(std::uint64_t(kBig) * 11)));
  EXPECT_EQ(Fog::FadeTile2Id(0, 30000), int(std::uint32_t(3000000000u)));
  Fog::CloseGroupFog(kBig, kBig);
  Fog::OpenFog(kBig, 0);
  EXPECT_EQ(Fog::FogNumber, 2);
  // A group side the module set below 1 counts as 1.
  Fog::GROUP_SIZE = 0;
  EXPECT_EQ(Fog::GetGroupIdByTile(3, 4), 43);
  EXPECT_FALSE(Fog::HasGroupOpen(0, 0));
  Fog::CloseGroupFog(4, 4);
  EXPECT_EQ(Fog::FogNumber, 3);
  Fog::BuildConnections(5, 5, true);
  EXPECT_EQ(Fog::CanExploreTile(4, 4, false), 2);
}

TEST_F(FogTest, WorldHitOnTheFogColliderLayerOnly) {
  EXPECT_EQ(Fog::GetWorldHitPosition(10, 10), plat::Vector3::zero);  // no camera
  plat::Camera* cam = MakeCamera({0, 10, -10});
  EXPECT_EQ(Fog::GetWorldHitPosition(10, 10), plat::Vector3::zero);  // no such layer
  ASSERT_TRUE(plat::Layers::SetName(8, "FogCollider"));
  plat::GameObject* fog = plat::GameObject::Create("fogCollider");
  fog->AddComponent<plat::BoxCollider>()->size = {100, 1, 100};
  fog->SetLayer(8);
  plat::GameObject* other = plat::GameObject::Create("nearer");  // on the default layer: not hit
  other->transform().SetPosition({0, 5, -5});
  other->AddComponent<plat::BoxCollider>();
  // The ray through the screen centre meets the box's top (y = 0.5) at z = -0.5.
  const plat::Vector3 hit = Fog::GetWorldHitPosition(cam->pixelWidth() / 2, cam->pixelHeight() / 2);
  EXPECT_TRUE(worldtest::Near(hit, {0, 0.5f, -0.5f}, 0.05f));
  plat::Layers::ResetNames();
}

class FogDisabled : public FogTest {
 protected:
  void SetUp() override {
    FogTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("fog-disabled-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    plat::AppSettings s = plat::Application::Settings();
    s.persistentDataPath = (dir / "data").string();
    plat::Application::Configure(s);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    FogTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(FogDisabled, SavedAndLoadedInsideTheDataFolderOnly) {
  ASSERT_TRUE(Init(10, AllFog(10)));
  auto mask = std::make_shared<Bytes>(13, 0);
  (*mask)[2] = 0x80;  // tile (3, 2)
  EXPECT_TRUE(Fog::SaveDisabled("fog/disabled.bin", mask) == false);  // no such folder
  EXPECT_EQ(Fog::FogDisabledData, mask);  // kept all the same
  EXPECT_EQ(Logged(plat::LogType::Error, "cannot write"), 1);
  EXPECT_TRUE(Fog::SaveDisabled("disabled.bin", mask));
  EXPECT_TRUE(Fog::HasDisabledAt(3, 2));
  EXPECT_FALSE(Fog::HasDisabledAt(2, 3));
  EXPECT_FALSE(Fog::HasDisabledAt(-3, 2));
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "disabled.bin.tmp"));
  EXPECT_EQ(std::filesystem::file_size(dir / "data" / "disabled.bin"), 13u);

  Fog::FogDisabledData.reset();
  EXPECT_FALSE(Fog::HasDisabledAt(3, 2));
  EXPECT_TRUE(Fog::LoadDisabled("disabled.bin", 12));
  EXPECT_TRUE(Fog::HasDisabledAt(3, 2));
  EXPECT_TRUE(Fog::LoadDisabled((dir / "data" / "disabled.bin").string(), 12));  // absolute, inside
  EXPECT_FALSE(Fog::LoadDisabled("missing.bin", 0));
  EXPECT_EQ(Logged(plat::LogType::Error, "missing.bin"), 0);

  // Outside the folder: refused both ways, nothing written or read.
  std::ofstream(dir / "outside.bin") << "xxxxxxxxxxxxxxxx";
  for (const std::string& p : std::vector<std::string>{"../outside.bin", (dir / "outside.bin").string(), std::string("data/../../outside.bin")}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(Fog::LoadDisabled(p, 0));
    EXPECT_FALSE(Fog::SaveDisabled(p, mask));
  }
  EXPECT_EQ(Logged(plat::LogType::Error, "refused outside the data folder"), 6);
  EXPECT_EQ(std::filesystem::file_size(dir / "outside.bin"), 16u);
  EXPECT_TRUE(Fog::HasDisabledAt(3, 2));
}

TEST_F(FogDisabled, ATruncatedFileIsRefusedAndTheMaskKept) {
  ASSERT_TRUE(Init(10, AllFog(10)));
  auto mask = std::make_shared<Bytes>(13, 0);
  (*mask)[12] = 0x08;  // tile (9, 9)
  ASSERT_TRUE(Fog::SaveDisabled("disabled.bin", mask));
  std::ofstream(dir / "data" / "short.bin", std::ios::binary) << std::string(5, '\xff');
  EXPECT_FALSE(Fog::LoadDisabled("short.bin", 12));
  EXPECT_EQ(Logged(plat::LogType::Error, "holds 5 bytes"), 1);
  EXPECT_EQ(Fog::FogDisabledData, mask);
  EXPECT_TRUE(Fog::HasDisabledAt(9, 9));
  EXPECT_FALSE(Fog::HasDisabledAt(0, 0));
  // A short mask kept by SaveDisabled is read inside its bytes only.
  ASSERT_TRUE(Fog::SaveDisabled("two.bin", std::make_shared<Bytes>(2, 0xff)));
  EXPECT_TRUE(Fog::HasDisabledAt(5, 1));   // tile 15: byte 1
  EXPECT_FALSE(Fog::HasDisabledAt(6, 1));  // tile 16: past the end
}

}  // namespace
