-- The fog of war as the game-rules module drives it by name.
local M = class("FogTest.Module")

local Fog = hotfix.type("Client.WarFogMgr")
local Vector2 = hotfix.type("plat.Vector2")

-- Sets the fog up on the module's own byte array, opens and closes tiles and asks about them.
function M.static.Explore(bits, lowLevel)
  local out = {}
  local function put(v) out[#out + 1] = tostring(v) end
  put(Fog.InitFogSystem(10, bits, lowLevel))
  put(Fog.FogNumber)
  Fog.OpenFog(3, 2)
  Fog.OpenFog(4, 2)
  put(Fog.HasFogAt(3, 2, false))
  put(Fog.Tile2Id(3, 2))
  put(Fog.GetGroupIdByTile(7, 7))
  Fog.BuildConnections(3, 2, true)
  put(Fog.GetConnection(5, 2))
  put(Fog.CanExploreTile(6, 2, false))
  put(Fog.AddTempOpenFog(9, 9))
  Fog.RemoveTempOpenFog(9, 9)
  local at = Fog.FindFogClosestAt(3, 3, nil)
  put(string.format("%d,%d", at.x, at.y))
  local ignore = { [Fog.GetGroupIdByTile(3, 3)] = true }
  at = Fog.FindFogClosestAt(3, 3, ignore)
  put(string.format("%d,%d", at.x, at.y))
  local g = Fog.FindGroupForUseItem(5, 0.5, 2, 2)
  put(string.format("%d,%d", g.x, g.y))
  Fog.CloseFog(4, 2)
  put(Fog.FogNumber)
  put(Fog.IsAllFogOpen())
  put(Fog.IsAllFogClear())
  put(Fog.GROUP_SIZE)
  Fog.ChangeLevel(2)
  put(Fog.CreateFadeGroup(Fog.FadeTile2Id(5, 5), Fog.FADE_TYPE_EXPLORE, 5))
  Fog.CrateFadeFog({ Vector2(3, 2) })
  Fog.RemoveFadeGroupByType(Fog.FADE_TYPE_EXPLORE)
  return table.concat(out, " ")
end

-- The 64-bit word form: a Lua sequence of integers, bit 10 of the first word set.
function M.static.Words()
  local ok = Fog.InitFogSystem(10, { 1 << 10, 0 }, nil)
  return string.format("%s %d %s %s", tostring(ok), Fog.FogNumber, tostring(Fog.HasFogAt(0, 1, false)),
    tostring(Fog.HasFogAt(1, 1, false)))
end

-- Asks for a fog tile and reports the object it was handed.
function M.static.FogTile(x, y)
  M.tile = nil
  Fog.CreateFogAt(x, y, function(go) M.tile = go end)
end

function M.static.Tile()
  return M.tile
end

function M.static.BadCallback()
  Fog.CreateFogAt(1, 1, 42)
end

function M.static.Missing()
  return Fog.NoSuchFog()
end
