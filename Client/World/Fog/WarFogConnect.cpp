// The connection map (flood fill from an open tile) and the searches for fog.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Client/World/Fog/WarFogMgr.h"
#include "Platform/Base/Console.h"

namespace Client {

void WarFogMgr::EnsureConnectionMap() {
  const std::size_t n = std::size_t(MapSize) * std::size_t(MapSize);
  // Made on first use, and again for a grid of another side.
  if (connectionData.size() != n) {
    connectionData.assign(n, NotConnection);
    LoopStack.clear();
    LoopStack.reserve(std::min<std::size_t>(n, std::size_t(1) << 20));
  }
}

void WarFogMgr::BuildConnections(int x, int y, bool clear) {
  if (MapSize <= 0) return;
  EnsureConnectionMap();
  if (clear) std::fill(connectionData.begin(), connectionData.end(), NotConnection);
  if (!LoopStack.empty()) plat::Console::Error("LoopStack must empty!");
  if (InGrid(x, y)) LoopStack.push_back(Tile2Id(x, y));
  std::int16_t* conn = connectionData.data();
  const int side = MapSize;
  // A neighbour already marked is not pushed: it would be passed over when taken off anyway.
  auto push = [&](int id) {
    if (conn[id] == NotConnection) LoopStack.push_back(id);
  };
  while (!LoopStack.empty()) {
    const int id = LoopStack.back();
    LoopStack.pop_back();
    if (conn[id] != NotConnection) continue;
    if (Fogged(id, true)) {
      conn[id] = ConnectionClose;
      continue;
    }
    conn[id] = ConnectionOpen;
    const int tx = id % side, ty = id / side;
    if (tx > 0) push(id - 1);
    if (tx + 1 < side) push(id + 1);
    if (ty > 0) push(id - side);
    if (ty + 1 < side) push(id + side);
  }
}

std::int16_t WarFogMgr::GetConnection(int x, int y) {
  if (!InGrid(x, y) || connectionData.empty()) return NotConnection;
  return connectionData[std::size_t(Tile2Id(x, y))];
}

bool WarFogMgr::GroupHasBorder(int x, int y) {
  const int g = GroupSide(), x0 = x / g * g, y0 = y / g * g;
  const int x1 = int(std::min<std::int64_t>(std::int64_t(x0) + g, MapSize));
  const int y1 = int(std::min<std::int64_t>(std::int64_t(y0) + g, MapSize));
  for (int j = std::max(y0, 0); j < y1; ++j)
    for (int i = std::max(x0, 0); i < x1; ++i)
      if (GetConnection(i, j) == ConnectionClose) return true;
  return false;
}

int WarFogMgr::CanExploreTile(int x, int y, bool IsJumpHasFog) {
  if ((!IsJumpHasFog && !HasFogAt(x, y, true)) || connectionData.empty()) return 1;
  return GroupHasBorder(x, y) ? 2 : 0;
}

plat::Vector2 WarFogMgr::FindFogClosestAt(int x, int y, const std::unordered_map<int, bool>* ignore) {
  // Tiles of the fade groups are passed over while the scan runs.
  std::vector<FogTile> opened;
  const int gs = GroupSide();
  for (const FadeGroup& g : Groups) {
    const int x1 = int(std::min<std::int64_t>(std::int64_t(g.tileX) + gs, MapSize));
    const int y1 = int(std::min<std::int64_t>(std::int64_t(g.tileY) + gs, MapSize));
    for (int i = std::max(g.tileX, 0); i < x1; ++i)
      for (int j = std::max(g.tileY, 0); j < y1; ++j)
        if (AddTempOpenFog(i, j)) opened.push_back({i, j});
  }
  if (ignore && ignore->empty()) ignore = nullptr;

  std::int64_t best = 999999999;
  bool found = false;
  FogTile at;
  for (int tx = 0; tx < MapSize; ++tx) {
    const std::int64_t dx = std::int64_t(tx) - x;
    for (int ty = 0; ty < MapSize; ++ty) {
      if (!Fogged(tx + ty * MapSize, true)) continue;
      const std::int64_t dy = std::int64_t(ty) - y, d = dx * dx + dy * dy;
      // Strictly nearer only: on a tie the first in scan order stays.
      if (d >= best) continue;
      if (ignore && ignore->count(GetGroupIdByTile(tx, ty))) continue;
      best = d, at = {tx, ty}, found = true;
    }
  }
  for (const FogTile& t : opened) RemoveTempOpenFog(t.x, t.y);
  // No fogged tile at all: a fade-group tile (the last passed over), else (0, 0); callers
  // expect a tile either way.
  if (!found && !opened.empty()) at = opened.back();
  return {float(at.x), float(at.y)};
}

plat::Vector2 WarFogMgr::FindGroupForUseItem(int gs, float ratio, int x, int y) {
  if (gs < 1) {
    plat::Console::Error("WarFogMgr.FindGroupForUseItem: a group side of " + std::to_string(gs) + " is no group");
    return {-1.0f, -1.0f};
  }
  const plat::Vector2 none{float(-gs), float(-gs)};
  const double needD = std::ceil(double(gs) * double(gs) * double(ratio));
  const int need = std::isnan(needD) ? std::numeric_limits<int>::max() : int(std::clamp(needD, -1.0, 1e9));
  const int b = MapSize / gs;
  // A start outside the grid is taken from its nearest tile: far outside, the rings would run
  // on for as long as the distance, all clamped onto the same edge groups.
  if (MapSize > 0) x = std::clamp(x, 0, MapSize - 1), y = std::clamp(y, 0, MapSize - 1);
  const int gx = x / gs, gy = y / gs;
  if (CountFogged(gx * gs, gy * gs, gs) > need) return {float(gx * gs), float(gy * gs)};
  if (b <= 0) return none;

  bool remembered = false;
  int ru = 0, rv = 0;
  // Visits group (u, v), clamped into the grid of groups; true when it qualifies.
  auto visit = [&](int u, int v) {
    u = std::clamp(u, 0, b - 1), v = std::clamp(v, 0, b - 1);
    const int c = CountFogged(u * gs, v * gs, gs);
    if (c > need) return ru = u, rv = v, true;
    if (c >= 1 && !remembered) remembered = true, ru = u, rv = v;
    return false;
  };
  for (int g = 1; gy + g < b || gx + g < b || gy - g >= 0 || gx - g >= 0; ++g) {
    for (int u = gx - g; u <= gx + g; ++u)
      if (visit(u, gy + g)) return {float(ru * gs), float(rv * gs)};
    for (int u = gx - g; u <= gx + g; ++u)
      if (visit(u, gy - g)) return {float(ru * gs), float(rv * gs)};
    for (int v = gy - g + 1; v <= gy + g - 1; ++v)
      if (visit(gx - g, v)) return {float(ru * gs), float(rv * gs)};
    for (int v = gy - g + 1; v <= gy + g - 1; ++v)
      if (visit(gx + g, v)) return {float(ru * gs), float(rv * gs)};
  }
  return remembered ? plat::Vector2{float(ru * gs), float(rv * gs)} : none;
}

}  // namespace Client
