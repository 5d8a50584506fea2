#pragma once
// The fog of war of the world map: which tiles of a square grid the player has explored, kept as
// the unlock bitmask the game-rules module hands over (bit id % 8 of byte id / 8, set = open,
// id = x + y * MapSize), drawn through two one-channel mask textures of 2 x 2 texels per tile,
// with a flood-filled connection map, searches for fog, pulsing fade groups, reveals and a pool
// of close-up fog tile objects. There is one fog per process: the state is static, and the
// component in the scene only finds the two fog planes and runs the per-frame step. Main thread
// only.
//
//   WarFogMgr::InitFogSystem(size, bytes, lowLevelParent);   // bytes: shared with the module
//   WarFogMgr::OpenFog(3, 2);                                // texels now, one upload per frame
//   WarFogMgr::BuildConnections(x, y, true);                 // the open region around (x, y)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/Texture.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/GameObject.h"

namespace Client {

// A tile position.
struct FogTile {
  int x = 0, y = 0;
  friend bool operator==(const FogTile&, const FogTile&) = default;
};

class WarFogMgr final : public plat::Behaviour {
  PLAT_COMPONENT(WarFogMgr, plat::Behaviour, "Client.WarFogMgr")

 public:
  using Bytes = std::vector<std::uint8_t>;
  static void Reflect(plat::TypeBuilder<WarFogMgr>& t);

  WarFogMgr() = default;
  WarFogMgr(const WarFogMgr&) = delete;

  // The largest grid side: both mask textures (2 texels per tile side) stay within the
  // renderer's limit, and ids and texel counts within 32 bits.
  static constexpr int kMaxMapSize = plat::Texture::kMaxSide / 2;

  // One pulsing group of tiles (a pick or an exploration).
  struct FadeGroup {
    int groupId = 0;
    int fadeType = 0;  // FADE_TYPE_EXPLORE, or any other value for the plain kind
    int tileX = 0, tileY = 0;
    float fadeTimeHigh = 0.0f;
    float fadeRateHigh = 0.08f;
    static inline float fadeTimeLow = 1.0f;    // shared by every group, kept across removals
    static inline float fadeRateLow = 0.012f;
    float hightColor = 0.5f;
    int groupSize = 5;
    plat::Color curColor{1, 1, 1, 1};
    plat::Color diffColor;

    // One frame of the pulse, at the high or the low level.
    void Update();
    void ResetFade() {}
  };

  // One reveal: the listed tiles fade out of the fog mask.
  struct FadeTile {
    std::vector<FogTile> m_tiles;
    float m_fStartTime = 0.0f;
    float m_fFadeTime = 1.0f;
    plat::Color m_color{1, 1, 1, 0.5f};
    bool m_bWillDelete = false;

    void Update();
    bool WilllDelete() const { return m_bWillDelete; }
  };

  // One pooled fog tile object.
  struct FogTileCache {
    plat::Weak<plat::GameObject> go;
    plat::Weak<plat::MeshRenderer> render;
  };

  // --- fields, with their start values ---
  static inline plat::Color MaskClear{1, 1, 1, 0};
  static inline plat::Color MaskHas{1, 1, 1, 0.5f};
  static inline plat::Color MaskColor{1, 1, 1, 0};
  static inline int FogNumber = 0;
  static inline int LodLevel = 0;
  static inline int MapSize = 0;
  static inline std::shared_ptr<Bytes> FogUnlockData;
  static inline std::shared_ptr<Bytes> FogDisabledData;
  static inline bool IsApplyMask = false;
  static inline std::unordered_set<int> TempOpenList;
  static inline std::shared_ptr<plat::Texture> LodMask;       // "_MaskTex"
  static inline std::shared_ptr<plat::Texture> LodMaskAlpha;  // "_MaskTexAlpha"
  static inline plat::Weak<plat::GameObject> HighLevelFog, MountainLevelFog;
  static inline int GROUP_SIZE = 5;
  static inline int ScaleSize = 2;
  static inline bool AllFogClear = false;
  static inline std::vector<std::int16_t> connectionData;
  static constexpr std::int16_t NotConnection = 0, ConnectionOpen = 1, ConnectionClose = 2;
  static inline std::vector<int> LoopStack;

  static inline std::vector<FadeGroup> Groups;  // in creation order
  static constexpr int ID_FORMATER = 100000;
  static inline plat::Weak<plat::Transform> LowLevelFogTrans;
  static inline plat::MaterialPropertyBlock props;
  static constexpr int FADE_TYPE_CLICK = 1, FADE_TYPE_EXPLORE = 2;
  static inline plat::Color exploreSelected{188 / 255.0f, 244 / 255.0f, 1.0f, 0.8f};
  static inline std::vector<FadeTile> FadeTileFog;
  static inline std::vector<int> FadeGroupRemoveList;

  // --- set-up and state ---
  // Takes `unlockedData` (shared, written in place by tile changes). A side of 0 or less is
  // found from the length (floor(sqrt(8 n))). Refused with a logged error, changing nothing: no
  // data, a side above kMaxMapSize, or fewer than side * side bits.
  static bool InitFogSystem(int mapSize, std::shared_ptr<Bytes> unlockedData, plat::Transform* lowLevelTrans);
  // The 64-bit form: the bytes of each word, least significant first, become the bitmask.
  static bool InitFogSystem(int mapSize, const std::vector<std::int64_t>& unlockedData,
                            plat::Transform* lowLevelTrans);
  static void ChangeLevel(int level) { LodLevel = level; }
  static bool IsHighLevel() { return LodLevel > 1; }
  static bool IsAllFogOpen() { return FogNumber <= 0; }
  static bool IsAllFogClear() { return AllFogClear; }

  // --- reading tiles ---
  static bool HasFogAt(int x, int y, bool withTemp);
  // Wraps in 32 bits for coordinates far outside the grid (as the module's own arithmetic does).
  static int Tile2Id(int x, int y) { return Wrap(std::int64_t(x) + std::int64_t(y) * MapSize); }
  static FogTile Id2Tile(int id) { return MapSize > 0 ? FogTile{id % MapSize, id / MapSize} : FogTile{}; }
  static int GetGroupIdByTile(int x, int y);
  static bool HasGroupOpen(int x, int y);
  static bool IsAllOpenedArround(int x, int y, int size);
  static bool HasDisabledAt(int x, int y);

  // --- changing tiles (a tile outside the grid is ignored) ---
  static void OpenFog(int x, int y);
  static void CloseFog(int x, int y);
  static void CloseGroupFog(int x, int y);
  static void AddFog(int x, int y);
  static bool AddTempOpenFog(int x, int y);
  static void RemoveTempOpenFog(int x, int y);

  // --- connectivity ---
  static void BuildConnections(int x, int y, bool clear);
  static std::int16_t GetConnection(int x, int y);
  static int CanExploreTile(int x, int y, bool IsJumpHasFog);

  // --- searches ---
  // The fogged tile nearest (x, y) (squared distance; on a tie the first in x-major order),
  // fade-group tiles and groups in `ignoreGroupDic` left out.
  static plat::Vector2 FindFogClosestAt(int x, int y, const std::unordered_map<int, bool>* ignoreGroupDic);
  static plat::Vector2 FindGroupForUseItem(int groupSize, float ratio, int x, int y);

  // --- the disabled-tile bitmask, in the persistent data folder only ---
  // Keeps `disabledData` and writes it to `path` (relative to that folder, or inside it) through
  // a temporary file; false, logged, when the path lies outside or the write fails.
  static bool SaveDisabled(const std::string& path, std::shared_ptr<Bytes> disabledData);
  // Whether the file (as above) holds more than `minSize` bytes; only then do they become the
  // disabled bitmask. A missing file is false; a short, unreadable or outside one is logged.
  static bool LoadDisabled(const std::string& path, int minSize);

  // --- other ---
  static plat::Vector3 GetWorldHitPosition(int x, int y);
  // The tile's four texels := c; an upload is left pending when `apply` (and stays pending).
  static void SetPixel(plat::Texture* tex, int x, int y, const plat::Color& c, bool apply);

  // --- fade groups and reveals ---
  static bool CreateFadeGroup(int id, int type, int groupSize);
  static void RemoveFadeGroupById(int id);
  static void RemoveFadeGroupByType(int type);
  static int FadeTile2Id(int tx, int ty) { return Wrap(std::int64_t(tx) + std::int64_t(ty) * ID_FORMATER); }
  static plat::Vector2 FadeId2Tile(int id) { return {float(id % ID_FORMATER), float(id / ID_FORMATER)}; }
  static FadeGroup* FindFadeGroup(int id);
  static void CrateFadeFog(std::vector<FogTile> tiles);

  // --- the fog tile pool ---
  using FogTileAction = std::function<void(plat::GameObject*)>;
  static void CreateFogAt(int tileX, int tileY, FogTileAction action);
  static void ReleaseFogAt(int tileX, int tileY);
  static void ClearFogMap();
  static void ClearAllFogTileCache();
  static void ResetFadeObject(plat::MeshRenderer* render);
  static void SetFogTileColor(int x, int y, const plat::Color& c, float factor);
  // The tile objects in use, by tile; the idle ones, the next to be reused last.
  static const FogTileCache* FogTileAt(int x, int y);
  static const std::vector<FogTileCache>& FogTileBuffer() { return fogTileBuffer_; }
  static std::size_t FogTileCount() { return fogTileMap_.size(); }

  // The per-frame step: fade groups, the low-level pulse, reveals, then at most one upload per
  // texture.
  static void Step();
  // Back to the process's start state (textures, groups and pooled objects dropped, without
  // destroying the objects).
  static void Reset();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static int Wrap(std::int64_t v) { return int(std::uint32_t(std::uint64_t(v))); }
  // The group side in use; a side below 1 set by the module counts as 1.
  static int GroupSide() { return GROUP_SIZE > 0 ? GROUP_SIZE : 1; }
  static std::int64_t TileKey(int x, int y) { return (std::int64_t(x) << 32) ^ std::uint32_t(y); }
  static bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < MapSize && y < MapSize; }
  static bool BitSet(const Bytes* bits, int id) {
    return bits && std::size_t(id >> 3) < bits->size() && ((*bits)[std::size_t(id >> 3)] >> (id & 7) & 1);
  }
  static bool Fogged(int id, bool withTemp) {
    return !BitSet(FogUnlockData.get(), id) && !(withTemp && !TempOpenList.empty() && TempOpenList.count(id));
  }
  static void SetBit(int id, bool on);
  static void WriteTile(int x, int y, const plat::Color& mask, const plat::Color& alpha, bool apply);
  static void BindTextures();
  static void EnsureConnectionMap();
  static bool GroupHasBorder(int x, int y);
  static int CountFogged(int x0, int y0, int size);
  static void RegisterFogTile(int x, int y, plat::GameObject* go, const FogTileAction& action);

  struct PoolEntry {
    FogTileCache cache;
    std::uint64_t order = 0;
  };
  static inline std::unordered_map<std::int64_t, PoolEntry> fogTileMap_;
  static inline std::vector<FogTileCache> fogTileBuffer_;
  static inline std::uint64_t poolOrder_ = 0;
  // Uploads the per-frame step owes, whoever asked for them.
  static inline bool stepUploadMask_ = false, stepUploadAlpha_ = false;
};

}  // namespace Client
