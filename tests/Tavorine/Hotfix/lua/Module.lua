-- The module the interpreter host tests load (as source).
local Rank = enum("HotfixTest.Rank", { "Recruit", { "Veteran", 5 }, "Elite" })

local Base = class("HotfixTest.Base")
function Base:ctor() self.made = "base()" end
function Base:ctor(n) self.made = "base(" .. tostring(n) .. ")" end
function Base:Name() return "base" end
function Base:Greet() return "hello from " .. self:Name() end
function Base:Only() return "only in base" end
function Base:Made() return self.made end
function Base.static.Twice(x) return 2 * x end
function Base.static.Sum(a, b) return a + b end
function Base.static.Sum(a, b, c) return a + b + c end
Base.static.created = 40

local Hero = class("HotfixTest.Hero", Base)
field(Hero, "id", "int", { primaryKey = true })
field(Hero, "name", "string")
field(Hero, "rank", Rank)
field(Hero, "power", "float")
field(Hero, "tags", "int[]")
field(Hero, "cache", "string", { ignore = true })
function Hero:ctor(name)
  Base.ctor(self, 1)
  self.name = name
end
function Hero:Name() return "hero " .. tostring(self.name) end
function Hero:Name(prefix) return prefix .. " " .. tostring(self.name) end
function Hero:ToString() return "Hero<" .. tostring(self.name) .. ">" end
function Hero:Fail(message) error(message) end
function Hero:Broken() error("broken without arguments") end
function Hero:Echo(v) return v end
function Hero:IsNil(v) return v == nil end
function Hero:Created() return Hero.created end
function Hero:Veteran() return Rank.Veteran end
function Hero:Text() return tostring(self) end
function Hero:Count(counter) return counter.count end
function Hero:AddTo(counter, n) return counter:Add(n) end
function Hero:SetCount(counter, n) counter.count = n end
function Hero:AddTwice(counter) return counter:Add(1, 2) end
function Hero:MakeCounter(n) return hotfix.type("HotfixTest.Counter").Make(n) end
function Hero:Throw(counter) counter:Throw() end
function Hero:Caught(counter)
  local ok, e = pcall(function() counter:Throw() end)
  return tostring(ok) .. ": " .. tostring(e)
end
function Hero:RunFailing(counter)
  return counter:Run(function() error("deep failure") end)
end
function Hero:Adder(k) return function(x) return x + k end end
function Hero:Call(f, x) return f(x) end
function Hero:IsNull(x) return hotfix.isnull(x) end
function Hero:Hits(probe) return probe.hits end
function Hero:InCoroutine(counter)
  local co = coroutine.wrap(function()
    coroutine.yield(counter:Add(2))
    return tostring(hotfix.type("HotfixTest.Counter").Make(5).count) .. "/" .. tostring(Hero.new("Eve"))
  end)
  return tostring(co()) .. " " .. co()
end
function Hero.static.Redefine()
  function Hero:Name() return "renamed " .. tostring(self.name) end
  function Hero:Late() return "late" end
end

local Outer = class("HotfixTest.Outer")
local Inner = class("HotfixTest.Outer+Inner")
function Inner:Where() return "inner" end

local Plain = class("HotfixTest.Plain")
function Plain:Made() return "plain" end

-- Objects the module has made, for the pinning tests (weak: they do not keep them).
local made = setmetatable({}, { __mode = "k" })
local Pinned = class("HotfixTest.Pinned")
function Pinned:ctor() made[self] = true end
function Pinned.static.Alive()
  collectgarbage("collect")
  collectgarbage("collect")
  local n = 0
  for _ in pairs(made) do n = n + 1 end
  return n
end

local View = class("HotfixTest.MyView", "HotfixTest.View")
function View:Title() return "module view" end

local Big = class("HotfixTest.Big")
Big.static.blob = string.rep("x", 6000)
