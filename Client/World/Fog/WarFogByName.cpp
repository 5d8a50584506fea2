// The fog's members as the game-rules module reaches them by name.
#include <cmath>

#include "Client/World/Fog/WarFogMgr.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Value.h"
#include "Platform/Scene/Transform.h"

namespace Client {

namespace {

using Bytes = WarFogMgr::Bytes;
using ObjectCallback = plat::Delegate<void(plat::Weak<plat::GameObject>)>;

// A byte array is kept as it is (the module sees the tile changes in it); a string is copied;
// a list is the 64-bit word form.
bool InitFog(int mapSize, const plat::Value& data, plat::Transform* lowLevelTrans) {
  // The shared array itself is handed over, not a copy. The tests run from byte array to string,
  // list and null; any other kind of value ends in the throw.
  if (const auto& bytes = data.ByteArrayRef()) return WarFogMgr::InitFogSystem(mapSize, bytes, lowLevelTrans);
  if (const std::string* s = data.Get<std::string>())
    return WarFogMgr::InitFogSystem(mapSize, std::make_shared<Bytes>(s->begin(), s->end()), lowLevelTrans);
  // The elements are converted one by one into a new vector, so unlike the byte array the fog gets
  // no link back to the module's list.
  if (plat::ValueList* l = data.Items()) {
    std::vector<std::int64_t> words;
    words.reserve(l->items.size());
    for (const plat::Value& w : l->items) words.push_back(w.As<std::int64_t>());
    return WarFogMgr::InitFogSystem(mapSize, words, lowLevelTrans);
  }
  // The empty pointer is given the byte-array type so that the call picks that overload and not
  // the one for words.
  if (data.IsNull()) return WarFogMgr::InitFogSystem(mapSize, std::shared_ptr<Bytes>(), lowLevelTrans);
  throw plat::InvalidCastError(
      "Client.WarFogMgr.InitFogSystem: argument 2 ('unlockedData') must be a System.Byte[] or a System.Int64[]");
}

// The bound keeps the casts inside int, and NaN fails it as well because its comparisons are
// false. Fractions are cut toward zero, so (3.7, 5.2) names tile (3, 5). Dropped positions leave
// no gap, so an index in the result need not match the same index in the input.
std::vector<FogTile> Tiles(const std::vector<plat::Vector2>& ps) {
  std::vector<FogTile> out;
  out.reserve(ps.size());
  // A position that is no whole tile number in range names no tile.
  for (const plat::Vector2& p : ps)
    if (std::fabs(p.x) < 1e9f && std::fabs(p.y) < 1e9f) out.push_back({int(p.x), int(p.y)});
  return out;
}

}  // namespace

// Binds the names the module uses to the static members. Members whose arguments fit are bound
// directly; those that need a choice by value type, a conversion or a wrapped callback go through
// InitFog or a lambda.
void WarFogMgr::Reflect(plat::TypeBuilder<WarFogMgr>& t) {
  t.Static("InitFogSystem", &InitFog).Names({"mapSize", "unlockedData", "lowLevelTrans"});
  // The strings are what scripts look up, spelling included. Renaming a C++ method is harmless as
  // long as its string stays the same; changing a string breaks the scripts that use it.
  t.Static("ChangeLevel", &WarFogMgr::ChangeLevel)
      .Static("IsAllFogOpen", &WarFogMgr::IsAllFogOpen)
      .Static("IsAllFogClear", &WarFogMgr::IsAllFogClear)
      .Static("HasFogAt", &WarFogMgr::HasFogAt)
      .Static("Tile2Id", &WarFogMgr::Tile2Id)
      .Static("GetGroupIdByTile", &WarFogMgr::GetGroupIdByTile)
      .Static("HasGroupOpen", &WarFogMgr::HasGroupOpen)
      .Static("IsAllOpenedArround", &WarFogMgr::IsAllOpenedArround)
      .Static("HasDisabledAt", &WarFogMgr::HasDisabledAt)
      .Static("OpenFog", &WarFogMgr::OpenFog)
      .Static("CloseFog", &WarFogMgr::CloseFog)
      .Static("CloseGroupFog", &WarFogMgr::CloseGroupFog)
      .Static("AddFog", &WarFogMgr::AddFog)
      .Static("AddTempOpenFog", &WarFogMgr::AddTempOpenFog)
      .Static("RemoveTempOpenFog", &WarFogMgr::RemoveTempOpenFog)
      .Static("BuildConnections", &WarFogMgr::BuildConnections)
      .Static("GetConnection", &WarFogMgr::GetConnection)
      .Static("CanExploreTile", &WarFogMgr::CanExploreTile)
      .Static("FindGroupForUseItem", &WarFogMgr::FindGroupForUseItem)
      .Static("LoadDisabled", &WarFogMgr::LoadDisabled)
      .Static("GetWorldHitPosition", &WarFogMgr::GetWorldHitPosition)
      .Static("CreateFadeGroup", &WarFogMgr::CreateFadeGroup)
      .Static("RemoveFadeGroupById", &WarFogMgr::RemoveFadeGroupById)
      .Static("RemoveFadeGroupByType", &WarFogMgr::RemoveFadeGroupByType)
      .Static("FadeTile2Id", &WarFogMgr::FadeTile2Id)
      .Static("FadeId2Tile", &WarFogMgr::FadeId2Tile)
      .Static("ReleaseFogAt", &WarFogMgr::ReleaseFogAt)
      .Static("ClearFogMap", &WarFogMgr::ClearFogMap)
      .Static("ClearAllFogTileCache", &WarFogMgr::ClearAllFogTileCache)
      .Static("ResetFadeObject", &WarFogMgr::ResetFadeObject);
  // The ignore set is optional: nil searches every group.
  t.StaticFn("FindFogClosestAt", [](int x, int y, const std::unordered_map<int, bool>& ignore) {
     // The search takes a pointer, but here it is never null: it is the address of the argument,
     // which is good for the length of this call and must not be kept.
     return WarFogMgr::FindFogClosestAt(x, y, &ignore);
   }).Names({"x", "y", "ignoreGroupDic"});
  // A byte array goes on as the shared object it already is; any other value is converted to bytes
  // and wrapped in a new shared array, so that both paths reach the same overload.
  t.StaticFn("SaveDisabled", [](const std::string& path, const plat::Value& data) {
     if (const auto& bytes = data.ByteArrayRef()) return WarFogMgr::SaveDisabled(path, bytes);
     return WarFogMgr::SaveDisabled(path, std::make_shared<Bytes>(data.As<Bytes>()));
   }).Names({"path", "disabledData"});
  t.StaticFn("CrateFadeFog", [](const std::vector<plat::Vector2>& tiles) { WarFogMgr::CrateFadeFog(Tiles(tiles)); })
      .Names({"tiles"});
  // The delegate is captured by value, so the callback still holds it if it runs after this call
  // has returned. The module gets a weak reference, which does not keep the object alive, and a
  // missing action is skipped.
  t.StaticFn("CreateFogAt", [](int x, int y, ObjectCallback action) {
     WarFogMgr::CreateFogAt(x, y, [action](plat::GameObject* go) {
       if (action) action(plat::MakeWeak(go));
     });
   }).Names({"tileX", "tileY", "action"});
  // These are bound by address, so the module works on the same variables as the C++ code and not
  // on a snapshot taken at registration.
  t.StaticField("FogNumber", &WarFogMgr::FogNumber)
      .StaticField("LodLevel", &WarFogMgr::LodLevel)
      .StaticField("GROUP_SIZE", &WarFogMgr::GROUP_SIZE)
      .StaticField("exploreSelected", &WarFogMgr::exploreSelected)
      .StaticField("FadeGroupRemoveList", &WarFogMgr::FadeGroupRemoveList);
  // Getters without setters: the module can read these values but gets no way to assign them here.
  t.StaticProperty("FADE_TYPE_CLICK", [] { return WarFogMgr::FADE_TYPE_CLICK; })
      .StaticProperty("FADE_TYPE_EXPLORE", [] { return WarFogMgr::FADE_TYPE_EXPLORE; })
      .StaticProperty("ID_FORMATER", [] { return WarFogMgr::ID_FORMATER; });
}

}  // namespace Client
