-- What a module meets when it gets a name or an argument wrong, and the by-name forms of a few
-- areas that need no running service. Each probe returns its result or the error's text.
local Probe = class("Contract.Probe")

local function try(f)
  local ok, result = pcall(f)
  if ok then return result == nil and "ok" or result end
  return tostring(result)
end

function Probe.static.Errors()
  local CoreUtils = hotfix.type("Tavorine.CoreUtils")
  local input = hotfix.type("Tavorine.InputManager")()
  return {
    try(function() return CoreUtils.NoSuchThing end),
    try(function() return input.NoSuchThing end),
    try(function() input:AddTouchEvent(1, nil, nil) end),
    try(function() input:SetTouchZoomEvent(nil, 5) end),
    try(function() hotfix.type("Tavorine.NoSuchType") end),
    try(function() return hotfix.type("Tavorine.VersionUtil").GetVersionStr("1.2") end),
    try(function() input.NoSuchThing = 1 end),
    try(function() input:GetTouchCount(1) end),
  }
end

function Probe.static.Forms()
  local Crypt = hotfix.type("Tavorine.Crypt")
  local input = hotfix.type("Tavorine.InputManager")()
  local hits, index = input:RayCashHit3D(10, 20)
  local info = hotfix.type("Tavorine.NetPackInfo")(6, nil)
  local PluginManager = hotfix.type("Tavorine.PluginManager")
  return {
    #Crypt.hashkey("login"),
    #Crypt.dhexchange(Crypt.randomkey()),
    tostring(Crypt.dhexchange("short")),
    #hits, index,
    info.packet_size,
    tostring(PluginManager.Instance),
    hotfix.type("Tavorine.HotfixMode").Interpreter,
    type(hotfix.type("Tavorine.VersionUtil").GetPlatform()),
    tostring(hotfix.type("plat.Color")(0, 1, 0.5)),
  }
end
