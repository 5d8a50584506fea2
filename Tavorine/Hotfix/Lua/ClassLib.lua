-- The class library game-rules modules are written against. It runs in every domain before the
-- module image and gives the module the globals `class`, `enum` and `field` (also in `hotfix`).
--
--   local Base = class("Hotfix.Base")
--   function Base:ctor(n) self.n = n end            -- constructors, by parameter count
--   function Base:Hello() return "base" end
--
--   local Game = class("Hotfix.Game", Base)          -- a module base class
--   function Game:Hello() return "game/" .. Base.Hello(self) end   -- the parent's version
--   function Game:Hello(name) return "hi " .. name end  -- a second overload (1 parameter)
--   function Game.static.Make(a, b) return Game.new(a + b) end     -- static method
--   Game.static.count = 0                             -- static field (Game.count reads it)
--
--   local View = class("Hotfix.MainView", "Tavorine.GameView")   -- a framework base class
--   function View:BindUI() hotfix.base(self):BindUI() end         -- the framework's own BindUI
--   local Inner = class("Hotfix.Outer+Inner")        -- a nested type
--   local Rank = enum("Hotfix.Rank", { "Recruit", { "Veteran", 5 }, "Elite" })   -- 0, 5, 6
--   field(Hero, "id", "int", { primaryKey = true })  -- typed fields for data and JSON binding
--
-- Methods are keyed by name and parameter count (self not counted): a function of another count
-- adds an overload instead of replacing. `C.new(...)` creates an object with the constructor of
-- that many parameters; a class without constructors has the parameterless one, which runs its
-- base's. A constructor calls a base constructor itself: `Base.ctor(self, n)`. An object's text
-- form is its method ToString() when it has one, else its class's full name. An object of a class
-- with a framework base reads and writes the framework class's fields (self.transform) and calls
-- its operations (self:Update() when the module class declares no Update) through its bridge.
local native = ...

local type, select, error, next, pairs, ipairs, tostring = type, select, error, next, pairs, ipairs, tostring
local rawset, setmetatable, mathtype, format = rawset, setmetatable, math.type, string.format
local nparams = native.nparams

-- The host's declaration natives answer (true, result) or (false, message).
local function must(level, ok, result)
  if not ok then error(result, level + 1) end
  return result
end

local info = {}      -- class or enum table -> its record
local byName = {}    -- full name -> record
local owner = {}     -- `C.static` proxy -> record
local ClassMeta, StaticMeta, EnumMeta = {}, {}, {}

local function superOf(R)
  return R.super and info[R.super]
end

local function checkName(name, level)
  local ok = type(name) == "string"
  if ok then
    for part in (name .. "."):gmatch("(.-)[%.%+]") do
      if not part:match("^[%a_][%w_]*$") then ok = false end
    end
  end
  if not ok then
    error(format("'%s' is not a type name (Namespace.Name, nested Outer+Inner)", tostring(name)), level + 1)
  end
  if byName[name] then error(format("type '%s' is already declared", name), level + 1) end
end

local function findIn(R, bucket, name, arity)
  while R do
    local byArity = R[bucket][name]
    local f = byArity and byArity[arity]
    if f then return f end
    R = superOf(R)
  end
end

-- What `obj.name` gives: the single overload itself, or a function choosing by argument count.
local function resolve(R, name)
  local merged, count, only = {}, 0, nil
  local r = R
  while r do
    local byArity = r.methods[name]
    if byArity then
      for n, f in pairs(byArity) do
        if merged[n] == nil then merged[n], count, only = f, count + 1, f end
      end
    end
    r = superOf(r)
  end
  if count == 1 then return only end
  return function(self, ...)
    local f = merged[select("#", ...)]
    if f == nil then
      error(format("%s has no method '%s' taking %d arguments", R.name, name, select("#", ...)), 2)
    end
    return f(self, ...)
  end
end

local function rebuild(R)
  local vt = R.vt
  for k in pairs(vt) do vt[k] = nil end
  local r = R
  while r do
    for name in pairs(r.methods) do
      if vt[name] == nil then vt[name] = resolve(R, name) end
    end
    r = superOf(r)
  end
  for _, sub in ipairs(R.subclasses) do rebuild(sub) end
end

local function rebuildStatic(R, name)
  local byArity = R.statics[name]
  local only, count = nil, 0
  for _, f in pairs(byArity) do only, count = f, count + 1 end
  if count == 1 then
    R.svt[name] = only
  else
    R.svt[name] = function(...)
      local f = byArity[select("#", ...)]
      if f == nil then
        error(format("%s has no static method '%s' taking %d arguments", R.name, name, select("#", ...)), 2)
      end
      return f(...)
    end
  end
end

local function staticLookup(R, k)
  local r = R
  while r do
    local f = r.svt[k]
    if f ~= nil then return f end
    local v = r.values[k]
    if v ~= nil then return v end
    r = superOf(r)
  end
end

local function addOverload(bucket, name, arity, f)
  local byArity = bucket[name]
  if not byArity then
    byArity = {}
    bucket[name] = byArity
  end
  byArity[arity] = f
end

local function define(R, k, v, static)
  if type(k) ~= "string" then error(format("members of %s are named by strings", R.name), 3) end
  if type(v) ~= "function" then
    -- A static field; assigning one a base declares sets the base's, as for statics elsewhere.
    local r = R
    while r and r.values[k] == nil do r = superOf(r) end
    (r or R).values[k] = v
    return
  end
  local n = nparams(v)
  if static then
    must(3, native.defineMethod(R.class, k, n, true))
    addOverload(R.statics, k, n, v)
    rebuildStatic(R, k)
  elseif n == 0 then
    error(format("%s.%s takes no self: declare it with ':' or in %s.static", R.name, k, R.name), 3)
  elseif k == "ctor" then
    must(3, native.defineMethod(R.class, k, n - 1, false))
    R.ctors[n - 1] = v
  else
    must(3, native.defineMethod(R.class, k, n - 1, false))
    addOverload(R.methods, k, n - 1, v)
    rebuild(R)
  end
end

local function initFields(R, obj)
  local s = superOf(R)
  if s then initFields(s, obj) end
  for _, f in ipairs(R.fields) do
    if f.default ~= nil then rawset(obj, f.name, f.default) end
  end
end

local function runCtor(R, obj, n, ...)
  local f = R.ctors[n]
  if f then return f(obj, ...) end
  if n == 0 and next(R.ctors) == nil then
    local s = superOf(R)
    if s then return runCtor(s, obj, 0) end
    return
  end
  error(format("%s has no constructor taking %d arguments", R.name, n), 3)
end

local function construct(R, n, ...)
  local obj = {}
  initFields(R, obj)
  setmetatable(obj, R.inst)
  if R.frameworkBase then must(3, native.bridge(obj, R.class)) end
  runCtor(R, obj, n, ...)
  return obj
end

ClassMeta.__index = function(C, k)
  local R = info[C]
  if k == "static" then return R.static end
  if k == "new" then return R.new end
  if k == "ctor" then return R.ctor end
  if k == "super" then return R.super end
  local f = R.vt[k]
  if f ~= nil then return f end
  return staticLookup(R, k)
end
ClassMeta.__newindex = function(C, k, v) define(info[C], k, v, false) end
ClassMeta.__tostring = function(C) return "class " .. info[C].name end

StaticMeta.__index = function(S, k) return staticLookup(owner[S], k) end
StaticMeta.__newindex = function(S, k, v) define(owner[S], k, v, true) end

EnumMeta.__index = function(E, k)
  local v = info[E].values[k]
  if v == nil then error(format("enum %s has no value '%s'", info[E].name, tostring(k)), 2) end
  return v
end
EnumMeta.__newindex = function(E) error(format("enum %s is read-only", info[E].name), 2) end
EnumMeta.__tostring = function(E) return "enum " .. info[E].name end

local function class(name, base)
  checkName(name, 2)
  local super, frameworkBase
  if type(base) == "string" then
    frameworkBase = base
  elseif base ~= nil then
    local B = info[base]
    if not B or B.kind ~= "class" then
      error(format("the base of %s must be a module class or a framework class name", name), 2)
    end
    super, frameworkBase = base, B.frameworkBase
  end
  local C = setmetatable({}, ClassMeta)
  local R = {
    name = name, kind = "class", class = C, super = super, frameworkBase = frameworkBase,
    methods = {}, statics = {}, ctors = {}, values = {}, fields = {}, svt = {}, vt = {},
    subclasses = {}, static = setmetatable({}, StaticMeta),
  }
  R.inst = {
    __index = R.vt,
    __name = name,
    __tostring = function(o)
      local f = findIn(R, "methods", "ToString", 0)
      if f then return f(o) end
      return name
    end,
  }
  if frameworkBase then
    -- The framework class's members are the bridge's: read through it when the module class has
    -- no method of that name, written to it when the framework class has such a field.
    local vt, fget, fset = R.vt, native.frameworkGet, native.frameworkSet
    R.inst.__index = function(o, k)
      local f = vt[k]
      if f ~= nil then return f end
      return fget(o, k)
    end
    R.inst.__newindex = function(o, k, v)
      if not fset(o, k, v) then rawset(o, k, v) end
    end
  end
  R.new = function(...) return construct(R, select("#", ...), ...) end
  R.ctor = function(self, ...) return runCtor(R, self, select("#", ...), ...) end
  must(2, native.defineType(C, R))
  info[C], byName[name], owner[R.static] = R, R, R
  if super then
    local B = info[super]
    B.subclasses[#B.subclasses + 1] = R
  end
  rebuild(R)
  return C
end

local function enum(name, list)
  checkName(name, 2)
  if type(list) ~= "table" then error(format("enum %s needs a list of values", name), 2) end
  local E = setmetatable({}, EnumMeta)
  local R = { name = name, kind = "enum", class = E, values = {}, order = {} }
  local nextValue = 0
  for i, entry in ipairs(list) do
    local k, v = entry, nextValue
    if type(entry) == "table" then k, v = entry[1], entry[2] end
    if type(k) ~= "string" or mathtype(v) ~= "integer" then
      error(format("enum %s: entry %d is not a name or a {name, integer} pair", name, i), 2)
    end
    if R.values[k] ~= nil then error(format("enum %s declares '%s' twice", name, k), 2) end
    R.values[k] = v
    R.order[#R.order + 1] = { k, v }
    nextValue = v + 1
  end
  must(2, native.defineType(E, R))
  info[E], byName[name] = R, R
  return E
end

local function field(C, name, typeSpec, opts)
  local R = info[C]
  if not R or R.kind ~= "class" then error("field: the first argument must be a module class", 2) end
  if type(name) ~= "string" then error(format("field of %s: the name must be a string", R.name), 2) end
  opts = opts or {}
  local default = must(2, native.defineField(C, name, typeSpec, opts.primaryKey == true, opts.ignore == true,
                                              opts.readOnly == true))
  if opts.default ~= nil then default = opts.default end
  R.fields[#R.fields + 1] = { name = name, default = default }
end

-- The host's API: the class library, and logging to the client's console.
local hotfix = native.api
hotfix.class, hotfix.enum, hotfix.field = class, enum, field
_ENV.class, _ENV.enum, _ENV.field = class, enum, field

local pack, concat = table.pack, table.concat
local function joined(...)
  local t = pack(...)
  for i = 1, t.n do t[i] = tostring(t[i]) end
  return concat(t, "\t")
end
local log = native.log
function hotfix.log(...) log(3, joined(...)) end
function hotfix.logWarning(...) log(2, joined(...)) end
function hotfix.logError(...) log(0, joined(...)) end
print = hotfix.log

-- Module code may compile text, never binary chunks, and reads no files.
local rawload = load
load = function(chunk, chunkname, _, ...) return rawload(chunk, chunkname, "t", ...) end
dofile, loadfile = nil, nil

-- What the host needs back.
return {
  construct = function(C, ...) return construct(info[C], select("#", ...), ...) end,
}
