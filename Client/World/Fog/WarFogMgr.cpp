// Set-up, tile reads and writes, the mask textures, the disabled bitmask and the per-frame step.
#include "Client/World/Fog/WarFogMgr.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Physics/LayerMask.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Scene/Transform.h"

namespace Client {

namespace {

// Keeps the fog as one bit per tile, set when open, and mirrors it in two textures: LodMask for
// the highlight, LodMaskAlpha for the fog's opacity. InitFogSystem checks the data, then builds
// the textures and the count that later calls rely on. Tile changes write the bit and the texels
// but only ask for an upload, which Step does at most once per texture each frame. Temporary
// openings sit in TempOpenList beside the bits, and the disabled bitmask is kept apart, with its
// own file. Awake and InitFogSystem both bind the textures, so either can come first.
void BindOn(const plat::Weak<plat::GameObject>& plane, bool withAlpha) {
  plat::GameObject* go = plane.get();
  if (!go) return;
  auto* r = go->GetComponent<plat::MeshRenderer>();
  if (!r) {
    plat::Console::Warning("WarFogMgr: the fog plane " + go->name() + " has no mesh renderer");
    return;
  }
  auto m = r->material();
  m->SetTexture("_MaskTex", WarFogMgr::LodMask);
  if (withAlpha) m->SetTexture("_MaskTexAlpha", WarFogMgr::LodMaskAlpha);
}

}  // namespace

// ---- set-up ----

bool WarFogMgr::InitFogSystem(int mapSize, const std::vector<std::int64_t>& unlockedData,
                              plat::Transform* lowLevelTrans) {
  auto bytes = std::make_shared<Bytes>(unlockedData.size() * 8);
  // Lowest byte first whatever the machine's own order: k = 9 takes bits 8 to 15 of
  // unlockedData[1].
  for (std::size_t k = 0; k < bytes->size(); ++k)
    (*bytes)[k] = std::uint8_t(std::uint64_t(unlockedData[k / 8]) >> (8 * (k % 8)));
  return InitFogSystem(mapSize, std::move(bytes), lowLevelTrans);
}

bool WarFogMgr::InitFogSystem(int mapSize, std::shared_ptr<Bytes> unlockedData, plat::Transform* lowLevelTrans) {
  // Checked before anything changes: a refused set-up leaves the previous fog as it was.
  if (!unlockedData) {
    plat::Console::Error("WarFogMgr.InitFogSystem: no fog data");
    return false;
  }
  const std::size_t n = unlockedData->size();
  // Without a given side it is taken from the bit count: 1250 bytes are 10000 bits, so side 100.
  const std::int64_t side =
      mapSize > 0 ? mapSize : std::int64_t(std::floor(std::sqrt(8.0 * double(n))));
  if (side < 1 || side > kMaxMapSize) {
    plat::Console::Error("WarFogMgr.InitFogSystem: a grid side of " + std::to_string(side) + " is outside 1 .. " +
                         std::to_string(kMaxMapSize));
    return false;
  }
  // Rounded up to whole bytes: side 5 has 25 tiles and needs (25 + 7) / 8 = 4 bytes. A longer mask
  // is accepted.
  const std::uint64_t need = (std::uint64_t(side) * std::uint64_t(side) + 7) / 8;
  if (n < need) {
    plat::Console::Error("WarFogMgr.InitFogSystem: the fog mask holds " + std::to_string(n) +
                         " bytes, a grid of side " + std::to_string(side) + " needs " + std::to_string(need));
    return false;
  }

  FadeTileFog.clear();
  Groups.clear();
  TempOpenList.clear();
  ClearAllFogTileCache();

  MapSize = int(side);
  // Whole bytes are compared, so the unused bits of the last byte count too: with side 5 its seven
  // spare bits must be set as well. Otherwise the textures are built as usual, even if no tile is
  // fogged.
  AllFogClear = std::all_of(unlockedData->begin(), unlockedData->end(), [](std::uint8_t b) { return b == 255; });
  const int texSide = MapSize * ScaleSize;
  // A new side needs new textures: writes would run past the old ones.
  if (!AllFogClear && (!LodMask || LodMask->width() != texSide)) {
    LodMask = std::make_shared<plat::Texture>(texSide, texSide, plat::TextureFormat::Alpha8, false);
    LodMask->name = "LodMask";
    LodMaskAlpha = std::make_shared<plat::Texture>(texSide, texSide, plat::TextureFormat::Alpha8, false);
    LodMaskAlpha->name = "LodMaskAlpha";
  }
  // The array is taken over, not copied, so OpenFog and CloseFog write into the one the caller
  // passed.
  FogUnlockData = std::move(unlockedData);
  // A connection map of another side would be indexed past its end: it starts again empty.
  if (!connectionData.empty()) EnsureConnectionMap();
  LowLevelFogTrans = plat::MakeWeak(lowLevelTrans);
  FogNumber = 0;
  IsApplyMask = false;
  stepUploadMask_ = stepUploadAlpha_ = false;
  if (AllFogClear) return true;

  // Whole rows at a time: the highlight mask starts clear, each tile's fog alpha is 0 or 0.5.
  auto mask = LodMask->GetRawTextureData();
  std::fill(mask.begin(), mask.end(), plat::Color32(MaskColor).a);
  auto alpha = LodMaskAlpha->GetRawTextureData();
  const std::uint8_t has = plat::Color32(MaskHas).a, clear = plat::Color32(MaskClear).a;
  const Bytes& bits = *FogUnlockData;
  for (int y = 0; y < MapSize; ++y) {
    // Two texels per tile each way, which relies on ScaleSize being 2. With side 4 a texture row
    // is 8 bytes, so tile (3, 1) fills texels 22, 23, 30 and 31.
    std::uint8_t* row0 = &alpha[std::size_t(2 * y) * std::size_t(texSide)];
    std::uint8_t* row1 = row0 + texSide;
    for (int x = 0; x < MapSize; ++x) {
      const int id = x + y * MapSize;
      // A set bit means open; id 10 is bit 2 of byte 1.
      const bool fog = !(bits[std::size_t(id >> 3)] >> (id & 7) & 1);
      FogNumber += fog;
      const std::uint8_t a = fog ? has : clear;
      row0[2 * x] = row0[2 * x + 1] = row1[2 * x] = row1[2 * x + 1] = a;
    }
  }
  LodMask->Apply();
  LodMaskAlpha->Apply();
  if (!HighLevelFog && !MountainLevelFog)
    plat::Console::Warning("WarFogMgr.InitFogSystem: no fog planes yet; the masks are bound when they wake");
  BindTextures();
  return true;
}

// Has to run again whenever InitFogSystem makes new textures or Awake finds new planes, as the
// materials would keep the former ones. The mountain plane gets the highlight mask alone.
void WarFogMgr::BindTextures() {
  if (!LodMask) return;
  BindOn(HighLevelFog, true);
  BindOn(MountainLevelFog, false);
}

// ---- reading tiles ----

bool WarFogMgr::HasFogAt(int x, int y, bool withTemp) { return InGrid(x, y) && Fogged(x + y * MapSize, withTemp); }

int WarFogMgr::GetGroupIdByTile(int x, int y) {
  const int g = GroupSide();
  // The group is named by its first tile: with group side 5 and map side 100, tile (7, 12) falls
  // to (5, 10), id 1005.
  return Tile2Id(x / g * g, y / g * g);
}

bool WarFogMgr::HasGroupOpen(int x, int y) {
  const int g = GroupSide();
  // Temporary openings still count as fog here, and a group wholly outside the grid counts as
  // open.
  return CountFogged(x / g * g, y / g * g, g) == 0;
}

bool WarFogMgr::IsAllOpenedArround(int x, int y, int size) {
  // The window runs from x - h up to but not including x + h: size 4 at x = 10 covers 8 to 11. A
  // size below 2 covers nothing and gives true.
  const std::int64_t h = size / 2;
  // Tiles outside the grid are never fogged: only the part inside is looked at.
  const int i0 = int(std::max<std::int64_t>(x - h, 0)), i1 = int(std::min<std::int64_t>(x + h, MapSize));
  const int j0 = int(std::max<std::int64_t>(y - h, 0)), j1 = int(std::min<std::int64_t>(y + h, MapSize));
  for (int i = i0; i < i1; ++i)
    for (int j = j0; j < j1; ++j)
      if (Fogged(i + j * MapSize, false)) return false;
  return true;
}

bool WarFogMgr::HasDisabledAt(int x, int y) { return InGrid(x, y) && BitSet(FogDisabledData.get(), x + y * MapSize); }

int WarFogMgr::CountFogged(int x0, int y0, int size) {
  int n = 0;
  // The sum is made in 64 bits so that a large size cannot wrap around before it is cut to the
  // grid.
  const int x1 = std::min<std::int64_t>(std::int64_t(x0) + size, MapSize);
  const int y1 = std::min<std::int64_t>(std::int64_t(y0) + size, MapSize);
  for (int j = std::max(y0, 0); j < y1; ++j)
    for (int i = std::max(x0, 0); i < x1; ++i) n += Fogged(i + j * MapSize, false);
  return n;
}

// ---- changing tiles ----

void WarFogMgr::SetBit(int id, bool on) {
  Bytes* bits = FogUnlockData.get();
  // The module holds the array too; a shortened one is never written past its end.
  if (!bits || std::size_t(id >> 3) >= bits->size()) return;
  std::uint8_t& b = (*bits)[std::size_t(id >> 3)];
  b = on ? std::uint8_t(b | (1u << (id & 7))) : std::uint8_t(b & ~(1u << (id & 7)));
}

void WarFogMgr::SetPixel(plat::Texture* tex, int x, int y, const plat::Color& c, bool apply) {
  // With all fog clear the textures may be absent or left from another grid, so nothing may be
  // drawn.
  if (AllFogClear || !tex) return;
  tex->FillRect(x * ScaleSize, y * ScaleSize, ScaleSize, ScaleSize, c);
  // Sticky: a later write without the flag must not drop an upload an earlier one asked for.
  IsApplyMask = IsApplyMask || apply;
}

void WarFogMgr::WriteTile(int x, int y, const plat::Color& mask, const plat::Color& alpha, bool apply) {
  SetPixel(LodMask.get(), x, y, mask, apply);
  SetPixel(LodMaskAlpha.get(), x, y, alpha, apply);
}

void WarFogMgr::OpenFog(int x, int y) {
  if (!InGrid(x, y)) return;
  const int id = Tile2Id(x, y);
  const bool wasFogged = Fogged(id, false);
  SetBit(id, true);
  WriteTile(x, y, MaskColor, MaskClear, true);
  // Counted when the tile really changes: a second open of one tile leaves the count alone.
  if (wasFogged) --FogNumber;
  if (!connectionData.empty() && GroupHasBorder(x, y)) {
    // BuildConnections passes over marked tiles, so this one loses its mark to let the fill start
    // here; the rest of the map is kept and only extended.
    connectionData[std::size_t(id)] = NotConnection;
    BuildConnections(x, y, false);
  }
}

void WarFogMgr::CloseFog(int x, int y) {
  if (!InGrid(x, y)) return;
  const int id = Tile2Id(x, y);
  const bool wasOpen = !Fogged(id, false);
  SetBit(id, false);
  WriteTile(x, y, MaskColor, MaskHas, true);
  if (wasOpen) ++FogNumber;
  if (!connectionData.empty()) connectionData[std::size_t(id)] = NotConnection;
}

void WarFogMgr::CloseGroupFog(int x, int y) {
  const int g = GroupSide(), x0 = x / g * g, y0 = y / g * g;
  const int x1 = int(std::min<std::int64_t>(std::int64_t(x0) + g, MapSize));
  const int y1 = int(std::min<std::int64_t>(std::int64_t(y0) + g, MapSize));
  for (int i = std::max(x0, 0); i < x1; ++i)
    for (int j = std::max(y0, 0); j < y1; ++j) CloseFog(i, j);
}

void WarFogMgr::AddFog(int x, int y) {
  // Unlike CloseFog, this leaves FogNumber and the connection map alone.
  if (!InGrid(x, y)) return;
  SetBit(Tile2Id(x, y), false);
  WriteTile(x, y, MaskColor, MaskHas, true);
}

bool WarFogMgr::AddTempOpenFog(int x, int y) {
  if (!HasFogAt(x, y, false)) return false;
  // True only for a tile this call added, so FindFogClosestAt can later take back just its own and
  // leave earlier openings in place.
  if (!TempOpenList.insert(Tile2Id(x, y)).second) return false;
  WriteTile(x, y, MaskColor, MaskClear, true);
  return true;
}

void WarFogMgr::RemoveTempOpenFog(int x, int y) {
  if (!InGrid(x, y) || !TempOpenList.erase(Tile2Id(x, y))) return;
  // A tile opened for good in the meantime stays clear.
  if (HasFogAt(x, y, false)) WriteTile(x, y, MaskColor, MaskHas, true);
}

// ---- the disabled bitmask ----

namespace {

namespace fs = std::filesystem;

// The file for `path` when it lies in the persistent data folder (after resolving links and
// ".."); a relative path is taken from that folder.
std::optional<fs::path> DataFile(const std::string& path, const char* op) {
  std::error_code ec;
  const std::string base = plat::Application::persistentDataPath();
  const fs::path root = fs::weakly_canonical(fs::path(base), ec);
  if (base.empty() || ec || root.empty()) {
    plat::Console::Error(std::string("WarFogMgr.") + op + ": no persistent data folder");
    return std::nullopt;
  }
  fs::path p(path);
  if (p.is_relative()) p = root / p;
  const fs::path file = fs::weakly_canonical(p, ec);
  // Compared part by part, not as text: /data2/a does not pass for a root of /data. The root must
  // be used up and something must follow, so the folder itself is refused.
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (path.empty() || ec || r != root.end() || f == file.end()) {
    plat::Console::Error(std::string("WarFogMgr.") + op + ": refused outside the data folder: " + path);
    return std::nullopt;
  }
  return file;
}

}  // namespace

bool WarFogMgr::SaveDisabled(const std::string& path, std::shared_ptr<Bytes> disabledData) {
  // Takes effect in memory even when the file cannot be written and false is returned.
  FogDisabledData = disabledData;
  const auto file = DataFile(path, "SaveDisabled");
  if (!file) return false;
  // Written aside and renamed over, so a failed write never leaves a cut-off mask behind.
  const fs::path tmp = file->string() + ".tmp";
  std::error_code ec;
  fs::remove(tmp, ec);  // a link left there is not followed
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out && disabledData && !disabledData->empty())
      out.write(reinterpret_cast<const char*>(disabledData->data()), std::streamsize(disabledData->size()));
    // Closed before the check so that an error in writing out the last buffered bytes is noticed
    // before the rename.
    out.close();
    if (!out) {
      fs::remove(tmp, ec);
      plat::Console::Error("WarFogMgr.SaveDisabled: cannot write " + file->string());
      return false;
    }
  }
  fs::rename(tmp, *file, ec);
  if (ec) {
    fs::remove(tmp, ec);
    plat::Console::Error("WarFogMgr.SaveDisabled: cannot write " + file->string() + ": " + ec.message());
    return false;
  }
  return true;
}

bool WarFogMgr::LoadDisabled(const std::string& path, int minSize) {
  const auto file = DataFile(path, "LoadDisabled");
  if (!file) return false;
  std::error_code ec;
  // A missing file gives false without a log entry, unlike the failures below.
  if (!fs::is_regular_file(*file, ec)) return false;
  // Twice the bits of the largest grid: anything longer is no disabled mask.
  constexpr std::uintmax_t kMaxBytes = std::uintmax_t(kMaxMapSize) * kMaxMapSize / 4;
  const std::uintmax_t size = fs::file_size(*file, ec);
  if (ec || size > kMaxBytes) {
    plat::Console::Error("WarFogMgr.LoadDisabled: cannot read " + file->string());
    return false;
  }
  auto bytes = std::make_shared<Bytes>(std::size_t(size));
  std::ifstream in(*file, std::ios::binary);
  if (size) in.read(reinterpret_cast<char*>(bytes->data()), std::streamsize(size));
  if (!in || std::uintmax_t(in.gcount()) != size) {
    plat::Console::Error("WarFogMgr.LoadDisabled: cannot read " + file->string());
    return false;
  }
  // Strictly more is asked: with minSize 100, a file of 100 bytes is refused and one of 101 is
  // taken.
  if (std::int64_t(size) <= std::int64_t(minSize)) {
    plat::Console::Error("WarFogMgr.LoadDisabled: " + file->string() + " holds " + std::to_string(size) +
                         " bytes, more than " + std::to_string(minSize) + " expected; the mask is kept as it was");
    return false;
  }
  FogDisabledData = std::move(bytes);
  return true;
}

// ---- other ----

plat::Vector3 WarFogMgr::GetWorldHitPosition(int x, int y) {
  // Every failure gives zero, which a caller cannot tell from a hit at the origin.
  plat::Camera* cam = plat::Camera::main();
  if (!cam) return plat::Vector3::zero;
  const int mask = plat::LayerMask::GetMask("FogCollider");
  if (!mask) return plat::Vector3::zero;
  const auto hit = plat::Physics::Raycast(cam->ScreenPointToRay({float(x), float(y), 0.0f}),
                                          plat::Mathf::Infinity, mask);
  return hit ? hit->point : plat::Vector3::zero;
}

// ---- the per-frame step ----

void WarFogMgr::Step() {
  for (std::size_t i = 0; i < Groups.size(); ++i) Groups[i].Update();
  if (!Groups.empty() && !IsHighLevel()) {
    // Moved once per frame, not once per group, or the pulse would speed up with each group added.
    // From 1.0 at 0.012 a step it turns after 17 steps, at 1.204.
    FadeGroup::fadeTimeLow += FadeGroup::fadeRateLow;
    if (FadeGroup::fadeTimeLow >= 1.2f || FadeGroup::fadeTimeLow <= 1.0f) FadeGroup::fadeRateLow = -FadeGroup::fadeRateLow;
  }
  // After the groups, so where both wrote a tile the reveal's alpha is the one that is uploaded.
  for (auto& r : FadeTileFog) r.Update();
  std::erase_if(FadeTileFog, [](const FadeTile& r) { return r.WilllDelete(); });
  // However many groups, reveals and tile changes wrote this frame: one upload per texture.
  if (IsApplyMask && LodMask && LodMaskAlpha && !AllFogClear) {
    // Dropped only when the upload really follows; without textures the request stays pending.
    IsApplyMask = false;
    stepUploadMask_ = stepUploadAlpha_ = true;
  }
  if (LodMask && !AllFogClear) {
    if (stepUploadMask_) LodMask->Apply();
    if (stepUploadAlpha_) LodMaskAlpha->Apply();
  }
  stepUploadMask_ = stepUploadAlpha_ = false;
}

void WarFogMgr::Reset() {
  FogNumber = LodLevel = MapSize = 0;
  FogUnlockData.reset();
  FogDisabledData.reset();
  IsApplyMask = AllFogClear = false;
  TempOpenList.clear();
  LodMask.reset();
  LodMaskAlpha.reset();
  HighLevelFog = MountainLevelFog = {};
  GROUP_SIZE = 5;
  connectionData.clear();
  LoopStack.clear();
  Groups.clear();
  LowLevelFogTrans = {};
  props.Clear();
  FadeGroup::fadeTimeLow = 1.0f;
  FadeGroup::fadeRateLow = 0.012f;
  FadeTileFog.clear();
  FadeGroupRemoveList.clear();
  // Only forgets the objects; destroying them is the work of ClearAllFogTileCache, which has to
  // run before this.
  fogTileMap_.clear();
  fogTileBuffer_.clear();
  stepUploadMask_ = stepUploadAlpha_ = false;
}

void WarFogMgr::Awake() {
  plat::Transform* t = transform();
  plat::Transform* high = t->Find("highLevelFog");
  plat::Transform* mountain = t->Find("mountainLevelFog");
  HighLevelFog = plat::MakeWeak(high ? high->gameObject() : nullptr);
  MountainLevelFog = plat::MakeWeak(mountain ? mountain->gameObject() : nullptr);
  props = plat::MaterialPropertyBlock();
  BindTextures();
}

void WarFogMgr::Update() {
  try {
    Step();
  } catch (const std::exception& e) {
    // A throw skips the end of Step, so upload flags already raised stay set and are served by the
    // next frame.
    plat::Console::Error(std::string("WarFogMgr.Update: ") + e.what());
  }
}

// Textures, bits and groups are shared state and outlive the object until Reset.
void WarFogMgr::OnDestroy() { ClearAllFogTileCache(); }

}  // namespace Client
