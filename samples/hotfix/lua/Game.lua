-- The sample game-rules module (Lua). The hot-fix service creates "Hotfix.Game" once the
-- framework has started, then calls Initialize(plug-in manager, "HotFixService"), Update() every
-- frame and Shut() at the end. It reaches the host by name: it logs through the logging module,
-- reads a record of the "Language" table through the data module and makes a scene object from
-- the template "ui/Panel" through the asset module, fills the list of the window "ui/ListWindow"
-- with 1,000 records and scrolls it, and plays a sound through the sound module.
-- It opens the world map scene, reads the sample map's data files and moves the camera over the
-- map, so that the map manager streams the scenery pieces around the view centre.
-- After the interpreter set-up (HotfixBind.Init) it opens a window of its own view class, listens
-- to the window manager, and sends one sproto message through the network module to the sample
-- server (client --sample-server loopback), whose answer it decodes and logs.
-- Without the services (a bare host) it still runs, logging to the console.
local hasCore, CoreUtils = pcall(hotfix.type, "Tavorine.CoreUtils")
local function service(name) return hasCore and CoreUtils[name] or nil end
-- The list callbacks' table type; a host without the interface toolkit has no lists, and the
-- module goes on without one.
local hasLists, FuncTab = pcall(hotfix.type, "Tavorine.ListView+FuncTab")
if not hasLists then FuncTab = nil end

-- A record of the "Language" table (the record type's name without "Define"), field by column.
local LanguageDefine = class("Hotfix.LanguageDefine")
field(LanguageDefine, "id", "int", { primaryKey = true })
for _, column in ipairs({ "cn", "en", "arabic", "tr", "ru", "cnTW" }) do
  field(LanguageDefine, column, "string")
end

-- Its window: a view class of its own, whose object is a copy of the template "ui/Panel". (A bare
-- host without the window manager or the network module has no such bases: the classes are left
-- out there.)
local say = hotfix.log
local function offered(name) return (pcall(hotfix.type, name)) end
local MainView, Hello, SampleProtocol
if offered("Tavorine.GameView") then
  MainView = class("Hotfix.MainView", "Tavorine.GameView")
  function MainView:LoadUI(done) hotfix.type("Tavorine.ViewBinder").Create("ui/Panel", self, done) end
  function MainView:OnViewStart() say("Hotfix.MainView: the window is open on " .. tostring(self.gameObject)) end
end

-- Its message: a sproto struct of two fields, id (tag 0, small enough to sit in its slot) and
-- text (tag 1, in the data part), sent as the request of protocol tag 1. The server's answer is
-- decoded into a new Hotfix.Hello, which reads its fields through self.deserialize.
if offered("Sproto.SprotoTypeBase") then
  Hello = class("Hotfix.Hello", "Sproto.SprotoTypeBase")
  function Hello:ctor() end  -- what a received message is made with
  function Hello:ctor(id, text) self.id, self.text = id, text end
  function Hello:Tag() return 1 end
  function Hello:encode(stream)
    return stream:Write(string.pack("<I2I2I2s4", 2, (self.id + 1) * 2, 0, self.text))
  end
  function Hello:decode()
    local reader = self.deserialize
    local tag = reader:read_tag()
    while tag >= 0 do
      if tag == 0 then self.id = reader:read_integer()
      elseif tag == 1 then self.text = reader:read_string()
      else reader:read_unknow_data() end
      tag = reader:read_tag()
    end
  end

  SampleProtocol = class("Hotfix.SampleProtocol", "Sproto.ProtocolBase")
  function SampleProtocol:ctor() self.Protocol:SetRequest(1, "Hotfix.Hello") end
end

local Game = class("Hotfix.Game")

function Game:ctor()
  self.frames = 0
end

function Game:Initialize(pluginManager, serviceName)
  local log = service("logService")
  self.info = log and function(text) log:Info(text) end or hotfix.log
  self.debug = log and function(text) log:Debug(text) end or hotfix.log
  say = self.info
  self.info(string.format("Hotfix.Game.Initialize(%s, %s): the Lua module is running",
                          tostring(pluginManager), tostring(serviceName)))
  self.info("Hotfix.Game: sample content version " .. tostring(SAMPLE_CONTENT_VERSION))
  self:SetUp()
  local data = service("dataService")
  if data then
    local ok = data:QueryRecord(1, LanguageDefine)
    self.info("Hotfix.Game: Language record 1 reads \"" .. ok.en .. "\"")
  end
  self:ListenToTouches()
  self:PlaySound("Sound_Ui_CommonOpenUi")
  self:OpenWorld()
  local assets = service("assetService")
  if assets then
    local info = self.info
    assets:Instantiate("ui/Panel", function(panel)
      info("Hotfix.Game: made " .. tostring(panel) .. " from the template ui/Panel")
    end)
    if FuncTab then
      assets:Instantiate("ui/ListWindow", function(window) self:FillList(window, 1000) end)
    end
  end
  self:OpenWindow()
  self:SendHello()
end

-- The interpreter set-up, before the module makes objects of classes deriving from framework
-- classes or hands the host its functions as callbacks.
function Game:SetUp()
  local hot = service("hotService")
  if not hot or not offered("HotfixBind.HotfixBind") then return end
  local domain = hot:GetAppdomain()
  if domain ~= nil then
    hotfix.type("HotfixBind.HotfixBind").Init(domain)
    self.info("Hotfix.Game: interpreter set-up done")
  end
end

function Game:OpenWindow()
  local ui = service("uiManager")
  if not ui or not MainView then return end
  local T, info = hotfix.type, self.info
  ui:AddShowUIListener(function(shown) info("Hotfix.Game: the window manager showed " .. shown.assetName) end)
  local view = T("Tavorine.UIViewInfo")(T("Tavorine.UIViewType").Window, T("Tavorine.UILayer").WindowLayer,
                                        T("Tavorine.UIAddMode").Stack, T("Tavorine.UICloseMode").PopWin)
  local record = T("Tavorine.UIInfo")("UI_SampleMain", MainView, view, T("Tavorine.EnumMaskStatus").kOnlyShow)
  ui:ShowUI(record, function() info("Hotfix.Game: window UI_SampleMain loaded") end, "sample")
end

-- One sproto message to the sample server, framed as the default splitter reads frames: a 2-byte
-- big-endian length, then the packed message.
function Game:SendHello()
  local net = service("netService")
  local ok, Server = pcall(hotfix.type, "Client.SampleServer")
  local address = ok and Server.address or ""
  if not net or not Hello or address == "" then
    self.info("Hotfix.Game: no sample server is set (client --sample-server loopback): the sproto message is not sent")
    return
  end
  local host, port = address:match("^(.*):(%d+)$")
  local info, connected = self.info, hotfix.type("Tavorine.NetEvent").ConnectComplete
  local client
  -- Sent once the connection is up (the connection reports it on the main thread).
  client = net:CreateClient(function(event, code)
    info("Hotfix.Game: connection event " .. event .. " (" .. code .. ")")
    if event ~= connected then return end
    local request = hotfix.type("Sproto.SprotoRpc")():Attach(SampleProtocol.new())
    local packed = hotfix.bytestring(request:Invoke(Hello.new(42, "hello from the Lua module")))
    client:Send(string.pack(">s2", packed))
    info("Hotfix.Game: sent a sproto message of " .. #packed .. " bytes to " .. address)
  end, function(packet)
    -- The loopback server answers with the same message: a request of tag 1 with a Hotfix.Hello.
    local rpc = self.rpc or hotfix.type("Sproto.SprotoRpc")(SampleProtocol.new())
    self.rpc = rpc
    local answer = rpc:Dispatch(packet)
    local hello = answer.requestObj
    local kind = answer.type == hotfix.type("Sproto.RpcType").REQUEST and "request" or "response"
    info(string.format("Hotfix.Game: the sample server answered with %d bytes: a %s of tag %s, %s {id = %s, text = \"%s\"}",
                       #packet, kind, tostring(answer.tag), tostring(hello), tostring(hello and hello.id),
                       tostring(hello and hello.text)))
  end)
  self.client = client
  client:Connect(host, tonumber(port))
end

-- A virtualised list: only the records inside the view (600 units of 64-unit rows) get an object,
-- and objects leaving the view are reused by the records entering it.

function Game:FillList(window, count)
  local list = window.transform:Find("View").gameObject:GetComponent("Tavorine.ListView")
  local row = window.transform:Find("Row").gameObject
  local made, reused = 0, 0
  self.list, self.listCount = list, count
  list.ItemPrefabDataList = { "Row" }
  local f = FuncTab.Create()
  f.GetItemSize = function(item) return 60 end
  f.GetItemPrefabName = function(item) return "Row" end
  f.ItemEnter = function(item)
    if item.isInit then reused = reused + 1 else made = made + 1 end
    item.data = "record " .. item.index
  end
  self.listStats = function() return made, reused end
  list:SetInitData({ Row = row }, f)
  list:FillContent(count)
  self.info(string.format("Hotfix.Game: the list of ui/ListWindow holds %d records, %d rows made",
                          #list.itemList, made))
end

-- Every 30 frames the list jumps 100 records on and says how many row objects it has.
function Game:ScrollList()
  if not self.list or self.frames % 30 ~= 0 then return end
  local target = (self.frames // 30 * 100) % self.listCount
  self.list:MovePanelToItemIndex(target)
  local made, reused = self.listStats()
  self.info(string.format("Hotfix.Game: list scrolled to record %d (%s), %d rows made, %d reuses",
                          target, tostring(self.list:GetItemByIndex(target).data), made, reused))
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

-- The world map: its scene (camera and land root), then the brief data of block 0_0 (a server block
-- of 4 x 4 tiles) and the tile templates; once both are in, the camera tours the map.
local hasMap, MapManager = pcall(hotfix.type, "Client.MapManager")
local hasCamera, WorldCamera = pcall(hotfix.type, "Client.WorldCamera")
local hasVector2, Vector2 = pcall(hotfix.type, "plat.Vector2")
local tour = { { 90, 90 }, { 330, 150 }, { 470, 420 }, { 200, 600 }, { 630, 630 }, { 360, 360 } }

function Game:OpenWorld()
  local assets = service("assetService")
  if not (assets and hasMap and hasCamera) then return end
  local info = self.info
  assets:LoadSceneAssetAsync("scenes/World", true, function(scene)
    WorldCamera.Instance():ViewTerrainPos(tour[1][1], tour[1][2], -999, function() end)
    local map = MapManager.Instance()
    map:SetMapWidth(4)
    map:ReadMapBriefDataFromFile2("map/brief_0_0", 0, 0, function()
      info("Hotfix.Game: the world map's brief data of block 0_0 is read")
    end)
    map:ReadMapDataFromFile2("map/tiles", function()
      info("Hotfix.Game: the world map's tile templates are read; the camera tours the map")
      self.stop = 0
    end)
  end)
end

-- Every 20 frames the camera glides to the next stop of the tour; the map streams around it.
function Game:TourWorld()
  if self.stop == nil or self.frames % 20 ~= 0 then return end
  local cam = WorldCamera.Instance()
  if cam:IsMovingToPos() then return end
  self.stop = self.stop % #tour + 1
  local x, z = tour[self.stop][1], tour[self.stop][2]
  local info = self.info
  cam:ViewTerrainPos(x, z, 200, function()
    local map = MapManager.Instance()
    local at = hasVector2 and Vector2(x, z) or nil
    local province = at and map:GetMapProvinceName(at) or "?"
    info(string.format("Hotfix.Game: the camera is over (%d, %d), province %s, zone level %d; pieces %g and %g wide",
                       x, z, province, at and map:GetMapZoneLevel(at) or 0, map.m_piece_width, map.m_piece_plane_width))
  end)
end

-- Frames 1, 10, 100, ... are reported, so a long run stays readable.
local function reported(n)
  while n % 10 == 0 do n = n // 10 end
  return n == 1
end

function Game:Update()
  self.frames = self.frames + 1
  self:TourWorld()
  self:ScrollList()
  if reported(self.frames) then
    self.debug(string.format("Hotfix.Game.Update(): frame %d", self.frames))
  end
end

function Game:Shut()
  if self.client then self.client:Disconnect() end
  self.info(string.format("Hotfix.Game.Shut(): after %d frames", self.frames))
end
