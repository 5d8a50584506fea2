-- The sample game-rules module (Lua). The hot-fix service creates "Hotfix.Game" once the
-- framework has started, then calls Initialize(plug-in manager, "HotFixService"), Update() every
-- frame and Shut() at the end; each logs what it received, so a run shows the module at work.
local Game = class("Hotfix.Game")

function Game:ctor()
  self.frames = 0
end

function Game:Initialize(pluginManager, serviceName)
  hotfix.log(string.format("Hotfix.Game.Initialize(%s, %s): the Lua module is running",
                           tostring(pluginManager), tostring(serviceName)))
  self:PlaySound("Sound_Ui_CommonOpenUi")
end

-- Plays a sound of the sample sound tables; the handler arrives once its clip has loaded.
function Game:PlaySound(name)
  local core = hotfix.type("Tavorine.CoreUtils")
  local audio = core and core.audioService()
  if audio == nil then return end
  audio:PlayOneShot(name, function(h)
    if h ~= nil then
      hotfix.log(string.format("Hotfix.Game: sound %s playing (volume %.2f)", h:GetAudioName(), h.Volume))
    end
  end)
end

-- Frames 1, 10, 100, ... are reported, so a long run stays readable.
local function reported(n)
  while n % 10 == 0 do n = n // 10 end
  return n == 1
end

function Game:Update()
  self.frames = self.frames + 1
  if reported(self.frames) then
    hotfix.log(string.format("Hotfix.Game.Update(): frame %d", self.frames))
  end
end

function Game:Shut()
  hotfix.log(string.format("Hotfix.Game.Shut(): after %d frames", self.frames))
end
