-- A game-rules module that uses the toolkit's text members by name.
local M = class("TextTest.Module")

-- Every member of the contract list resolves: static ones on the type, instance ones on an
-- object of the type.
function M.static.Resolve(rows, objects)
  local missing = {}
  for _, row in ipairs(rows) do
    local ok, member = pcall(function() return (objects[row[1]] or hotfix.type(row[1]))[row[2]] end)
    if not ok or member == nil then missing[#missing + 1] = row[1] .. "." .. row[2] end
  end
  return table.concat(missing, ",")
end

function M.static.Shaping()
  local A = hotfix.type("Client.ArabicFixer")
  return { A.Fix("لا 12"), A.IsRtl("abc"), A.IsRtl("سلام") }
end

function M.static.Languages()
  local L = hotfix.type("Client.LanguageUtils")
  local out = {}
  out[#out + 1] = tostring(L.GetLanguage())
  L.SetLanguage(1)
  out[#out + 1] = tostring(L.IsArabic())
  out[#out + 1] = L.getText(1)
  L.SaveCache()
  L.SetLanguage(10)
  out[#out + 1] = L.getTextFormat(3, { "Ann" })
  L.LoadCache()
  out[#out + 1] = tostring(L.GetLanguage())
  L.ClearCache()
  out[#out + 1] = L.getText(99)
  return table.concat(out, "|")
end

function M.static.Filter()
  local B = hotfix.type("Client.BannedWord")
  local before = B.HasInited()
  B.InitBadWord({ "bad", "@#" })
  B.InitChatWord({ "ugly" })
  return tostring(before) .. " " .. tostring(B.HasInited()) .. " " .. tostring(B.ChackHasBannedWord("xxBADyy"))
      .. " " .. tostring(B.ChackHasBannedWord("fine")) .. " " .. B.CheckChatBannedWord("so ugly")
end

function M.static.Unknown()
  local ok, e = pcall(function() return hotfix.type("Client.BannedWord").NoSuchMember("x") end)
  return tostring(ok) .. ": " .. tostring(e)
end

-- A localised label driven by name.
function M.static.Label(label)
  label.languageId = 1
  local before = label.BaseText
  label:UpdateLanguage()
  local shown = label.BaseText
  local id = label.languageId
  label.isArabicText = false
  return before .. "|" .. shown .. "|" .. tostring(id) .. "|" .. tostring(label.isArabicText) .. "|" .. label.text
end

-- Mirrors a rect's placement as the module does for layouts built in code.
function M.static.Mirror(rect)
  return hotfix.type("Client.ArabLayoutCompment").CalculateArabLayoutStyle_PosX(rect)
end

-- Link clicks of a rich-text label.
local lastLink = "none"
function M.static.Subscribe(label)
  label.onHrefClick:AddListener(function(name) lastLink = name end)
end
function M.static.LastLink() return lastLink end
