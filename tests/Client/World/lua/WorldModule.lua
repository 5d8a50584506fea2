-- The world-map members the game-rules module reaches by name, driven from a module.
local M = class("WorldTest.Module")

local Common = hotfix.type("Client.Common")
local ClientUtils = hotfix.type("Client.ClientUtils")
local WorldCamera = hotfix.type("Client.WorldCamera")
local LevelDetailManager = hotfix.type("Client.LevelDetailManager")

-- Builds a two-level data string with the separators the host hands out.
function M.static.DataString()
  local l0, l1 = Common.DATA_DELIMITER_LEVEL_0, Common.DATA_DELIMITER_LEVEL_1
  return "1" .. l0 .. "2" .. l1 .. "3" .. l0 .. "4" .. "|" .. Common.DATA_DELIMITER_LEVEL_4
end

function M.static.Helpers()
  Common.SyncTickS(300)
  local parts = {
    string.format("%.2f", Common.s_ticktick),
    tostring(Common.ToNumber("1,234.5")),
    tostring(Common.IsNaN(Common.ToNumber("abc"))),
    tostring(Common.CastLuaBool(0)),
    tostring(Common.CastLuaBool(false)),
    Common.RemoveEmojiV2("ok\240\159\145\141", "*", -1),
    tostring(Common.GetLodDistance() > 0),
  }
  return table.concat(parts, " ")
end

-- Moves the camera to a map position at a zoom and reports the LOD distance it lands on.
function M.static.MoveAndZoom(x, y, dxf)
  local cam = WorldCamera.Instance()
  local log = {}
  cam:ViewTerrainPos(x, y, -999, function() log[#log + 1] = "moved" end)
  cam:SetCameraDxf(dxf, -999, function() log[#log + 1] = "zoomed" end)
  cam:AddMapClickListner(function(cx, cz) log[#log + 1] = "click" end)
  local lod = ClientUtils.lodManager():GetLodDistance()
  log[#log + 1] = string.format("lod %.1f", lod)
  log[#log + 1] = string.format("dxf %.1f", cam:getCurrentCameraDxf())
  log[#log + 1] = string.format("dist %.2f", cam:getCurrentCameraDist())
  log[#log + 1] = tostring(cam:IsAutoMoving())
  log[#log + 1] = tostring(cam.isMovingToPos)
  cam:SetCanDrag(false)
  log[#log + 1] = tostring(cam:CanDrag())
  log[#log + 1] = string.format("min %.4f", cam:getCameraDxf("min"))
  log[#log + 1] = string.format("prev %.1f", LevelDetailManager.Instance():GetPreviousLodDistance())
  hotfix.log(3, "LOD distance " .. string.format("%.1f", lod))
  return table.concat(log, ", ")
end

function M.static.AnimatedMove(x, y)
  local cam = WorldCamera.Instance()
  cam:ViewTerrainPos(x, y, 300, function() Common.SyncTickS(5000) end)
  return cam:IsMovingToPos()
end

function M.static.Missing()
  return WorldCamera.Instance():NoSuchMember()
end

function M.static.Formats()
  local U = ClientUtils
  return table.concat({
    U.CurrencyFormat(1234), U.FormatComma(-5000), U.FormatCountDown(3723), U.FormatTimeTroop(3661),
    U.SubStringUTF8("abcdef", 2, 4), tostring(U.SubStringGetTotalIndex("\195\169a")), U.ClearRichText("<b>x</b>"),
    U.FormatF2(1.239), tostring(U.PerctangleToDecimal("+12.5%")), tostring(U.NumberSymbol(-2)),
  }, " ")
end

-- Sprites, skeletons, colours, layout and animation on the widgets the test hands over.
function M.static.Widgets(image, renderer, graphic, label, text, row, animator, fitter, camera)
  local w = {image = image, renderer = renderer, graphic = graphic, label = label, text = text, row = row,
             animator = animator, fitter = fitter, camera = camera}
  local U = ClientUtils
  local log = {}
  U.LoadSprite(w.image, "icon_a", true, function() log[#log + 1] = "sprite " .. w.image.assetName end)
  U.LoadSprite(w.image, "icon_a", true, function() log[#log + 1] = "again" end)
  U.LoadSprite(w.renderer, "flag", function() log[#log + 1] = "renderer" end)
  U.LoadSkeletonAnim(w.graphic, "dragon", function() log[#log + 1] = "skeleton" end)
  U.PlaySkeletonAnim(w.graphic, "blue", "fly", true)
  U.ImageSetColor(w.image, "#FF0000")
  U.ImageSetColor(w.renderer, "#00FF00")
  U.TextSetColor(w.label, "#0000FF")
  U.TextSetColor(w.text, hotfix.type("plat.Color")(1, 1, 0, 1))
  U.ShowChild(w.row, 1, hotfix.type("Platform.Image"))
  log[#log + 1] = string.format("len %.2f %.2f %.2f", U.GetAnimationLength(w.animator, "close"),
                                U.GetAnimationLength(w.animator, 0), U.GetAnimationLength(w.animator, 5))
  U.PlayUIAnimation(w.animator, "Close")
  local size = U.GetPreferredSize(w.fitter)
  log[#log + 1] = "size " .. tostring(size)
  U.UIReLayout(w.row)
  U.FormatBeyondText(w.label, "abcdefghijklmnopqrst")
  U.TranslatorSDK(w.label)
  U.Print("hello", "greeting")
  local shot = Common.ScreenShot(w.camera, hotfix.type("plat.Vector2")(0, 0), hotfix.type("plat.Vector2")(4, 2), 0)
  log[#log + 1] = string.sub(tostring(shot), 1, 11)
  return table.concat(log, ", ")
end

-- The world map's data: the two binary files read through the asset service, then the queries,
-- the province labels and the city register.
local MapManager = hotfix.type("Client.MapManager")
local Vector2 = hotfix.type("plat.Vector2")
local mapLog = {}

function M.static.ReadMap()
  local map = ClientUtils.mapManager()
  map:SetMapWidth(2)
  map:ReadMapBriefDataFromFile2("map/brief", 0, 0, function() mapLog[#mapLog + 1] = "brief" end)
  map:ReadMapDataFromFile2("map/tiles", function() mapLog[#mapLog + 1] = "tiles" end)
  return #mapLog
end

function M.static.QueryMap()
  local map = MapManager.Instance()
  local labels = map:GetMapProvinceNameStruct()
  map:AddCity("c1", 40, 50, 10)
  map:AddCity("c2", 400, 50, 20)
  map:RemoveCity("c2")
  local city = map.m_city_dict["c1"]
  map:UpdatePieceWidth(45, 90)
  return table.concat({
    table.concat(mapLog, "+"),
    map:GetMapProvinceName(Vector2(100, 50)),
    tostring(map:GetMapZone(Vector2(190, 10))),
    tostring(map:GetMapZoneLevel(Vector2(190, 10))),
    tostring(#labels), labels[1].m_province_name, tostring(labels[1].m_pos),
    tostring(city.m_pos) .. string.format("/%.0f", city.m_remove_grove_distance),
    tostring(map.m_load_data_done), string.format("%.0f", map.m_piece_plane_width),
  }, " ")
end

function M.static.BadMapCallback()
  MapManager.Instance():ReadMapDataFromFile2("map/tiles", 5)
end
