-- The contract walker as a Lua module sees the host: for each entry {file, line, type, member,
-- kind}, the type by name, the member by name as that kind, and for statics a read (or, for a
-- static method, a function to call). Returns the failures as "file:line: why".
local Walker = class("Contract.Walker")

local function check(e)
  local okType, T = pcall(hotfix.type, e[3])
  if not okType then return tostring(T) end
  local member, kind = e[4], e[5]
  if not hotfix.offers(T, member, kind) then
    return string.format("%s does not offer '%s' as %s", e[3], member, kind)
  end
  if kind == "static-property" or kind == "static-field" then
    local ok, why = pcall(function() return T[member] end)
    if not ok then return string.format("%s.%s cannot be read: %s", e[3], member, tostring(why)) end
  elseif kind == "static-method" then
    if type(T[member]) ~= "function" then return string.format("%s.%s is no function", e[3], member) end
  elseif kind == "enum-value" then
    if math.type(T[member]) ~= "integer" then return string.format("%s.%s is no integer", e[3], member) end
  end
  return nil
end

function Walker.static.Walk(entries)
  local failures = {}
  for _, e in ipairs(entries) do
    local why = check(e)
    if why then failures[#failures + 1] = string.format("%s:%d: %s", e[1], e[2], why) end
  end
  return failures
end
