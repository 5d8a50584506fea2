-- The sample game-rules module (Lua). The hot-fix service creates "Hotfix.Game" once the
-- framework has started, then calls Initialize(plug-in manager, "HotFixService"), Update() every
-- frame and Shut() at the end. It reaches the host by name: it logs through the logging module,
-- reads a record of the "Language" table through the data module and makes a scene object from
-- the template "ui/Panel" through the asset module, and plays a sound through the sound module.
-- Without the services (a bare host) it still runs, logging to the console.
local hasCore, CoreUtils = pcall(hotfix.type, "Tavorine.CoreUtils")
local function service(name) return hasCore and CoreUtils[name] or nil end

-- A record of the "Language" table (the record type's name without "Define"), field by column.
local LanguageDefine = class("Hotfix.LanguageDefine")
field(LanguageDefine, "id", "int", { primaryKey = true })
for _, column in ipairs({ "cn", "en", "arabic", "tr", "ru", "cnTW" }) do
  field(LanguageDefine, column, "string")
end

local Game = class("Hotfix.Game")

function Game:ctor()
  self.frames = 0
end

function Game:Initialize(pluginManager, serviceName)
  local log = service("logService")
  self.info = log and function(text) log:Info(text) end or hotfix.log
  self.debug = log and function(text) log:Debug(text) end or hotfix.log
  self.info(string.format("Hotfix.Game.Initialize(%s, %s): the Lua module is running",
                          tostring(pluginManager), tostring(serviceName)))
  self.info("Hotfix.Game: sample content version " .. tostring(SAMPLE_CONTENT_VERSION))
  local data = service("dataService")
  if data then
    local ok = data:QueryRecord(1, LanguageDefine)
    self.info("Hotfix.Game: Language record 1 reads \"" .. ok.en .. "\"")
  end
  self:ListenToTouches()
  self:PlaySound("Sound_Ui_CommonOpenUi")
  local assets = service("assetService")
  if assets then
    local info = self.info
    assets:Instantiate("ui/Panel", function(panel)
      info("Hotfix.Game: made " .. tostring(panel) .. " from the template ui/Panel")
    end)
  end
end

-- Plays a sound of the sample sound tables; the handler arrives once its clip has loaded.
function Game:PlaySound(name)
  local audio = service("audioService")
  if audio == nil then return end
  local info = self.info
  audio:PlayOneShot(name, function(h)
    if h ~= nil then
      info(string.format("Hotfix.Game: sound %s playing (volume %.2f)", h:GetAudioName(), h.Volume))
    end
  end)
end

-- Touches reach the module through the input module's callbacks (try them with the client's
-- --replay samples/replay/tap.txt).
function Game:ListenToTouches()
  local input = service("inputManager")
  if not input then return end
  local info = self.info
  input:AddTouchEvent(function(x, y) info(string.format("Hotfix.Game: touch began at %d, %d", x, y)) end,
                      function(x, y) info(string.format("Hotfix.Game: touch moved to %d, %d", x, y)) end,
                      function(x, y) info(string.format("Hotfix.Game: touch ended at %d, %d", x, y)) end)
end

-- Frames 1, 10, 100, ... are reported, so a long run stays readable.
local function reported(n)
  while n % 10 == 0 do n = n // 10 end
  return n == 1
end

function Game:Update()
  self.frames = self.frames + 1
  if reported(self.frames) then
    self.debug(string.format("Hotfix.Game.Update(): frame %d", self.frames))
  end
end

function Game:Shut()
  self.info(string.format("Hotfix.Game.Shut(): after %d frames", self.frames))
end
