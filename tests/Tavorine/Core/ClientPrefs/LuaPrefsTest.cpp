// The game-rules module keeps its settings through the facade by name, and every member the
// contract lists for the preferences is registered.
#include <gtest/gtest.h>

#include "PrefsFixture.h"
#include "Support/ContractList.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"

namespace prefstest {
namespace {

// The optional last argument selects the overload: a Categories value puts a prefix on the stored
// name, while a DataType value only changes the entry's last part.
constexpr std::string_view kModule = R"lua(
local Prefs = class("PrefsTest.Prefs")
local S = hotfix.type("Client.Utils.SecurePreferences")
local Categories = hotfix.type("Client.Utils.SecurePreferenceManager+Categories")
local DataType = hotfix.type("Client.Utils.SecurePreferenceManager+DataType")

function Prefs.static.Write()
  S.SetString("name", "Ann", Categories.Chat)
  S.SetString("note", "typed", DataType.Critical)
  S.SetString("plain", "x")
  S.SetInt("level", -7)
  S.SetInt("gold", 30, Categories.Bag)
  S.SetFloat("score", 0.1)
end
function Prefs.static.Read()
  local out = {
    S.GetString("name", "none"), S.GetString("CHAT_name", "none"), S.GetInt("level", 0), S.GetInt("BAG_gold", 0),
    string.format("%.7g", S.GetFloat("score", 0)), tostring(S.HasKey("plain"))
  }
  S.DeleteKey("plain")
  out[#out + 1] = tostring(S.HasKey("plain"))
  out[#out + 1] = tostring(S.MigrateKeyInt("OldCount", Categories.Player))
  out[#out + 1] = S.GetString("PLAYER_OldCount", "none")
  return table.concat(out, ";")
end
function Prefs.static.Missing()
  local ok, e = pcall(function() return S.NoSuchMember("x") end)
  return tostring(ok) .. ": " .. tostring(e)
end
)lua";

TEST_F(PrefsTest, ALuaModuleKeepsItsSettingsByName) {
  // A plain store int, written before the module runs so that Read's MigrateKeyInt has something
  // to move.
  plat::PlayerPrefs::SetInt("OldCount", 12);
  Tavorine::HotfixApp_Interpreter app(hotfix_test::Key().Verifier());
  const hotfix_test::Bytes image(kModule.begin(), kModule.end());
  // The signature must cover exactly the bytes loaded and come from the key whose verifier the
  // interpreter was given.
  app.Load(image, hotfix_test::Key().Sign(image));

  app.InvokeStatic("PrefsTest.Prefs", "Write", plat::ArgList::Empty());
  EXPECT_EQ(Open(Raw("CHAT_name")), "Ann");
  // Index 3 is the data type, where Critical is stored as 3.
  EXPECT_EQ(Parts(Raw("note"))[3], "3");
  // Reads add no category, so "name" gives none while "CHAT_name" gives Ann. "plain" exists until
  // DeleteKey, hence true then false. The migration returns true, and its 12 reads back through
  // GetString because sealed values are held as text.
  EXPECT_EQ(app.InvokeStatic("PrefsTest.Prefs", "Read", plat::ArgList::Empty()).ToString(),
            "none;Ann;-7;30;0.1;true;false;true;12");
  // pcall turns the error into a returned string that starts with "false: ", so the test searches
  // for the message instead of comparing the whole text.
  const std::string missing = app.InvokeStatic("PrefsTest.Prefs", "Missing", plat::ArgList::Empty()).ToString();
  EXPECT_NE(missing.find("Client.Utils.SecurePreferences has no member 'NoSuchMember'"), std::string::npos) << missing;
}

// Uses no fixture, so the registrations must not depend on an application or store being set up.
TEST(PrefsContract, EveryListedMemberIsRegisteredUnderItsName) {
  testsupport::ExpectContractListRegistered(TAV_PREFS_CONTRACT);
}

}  // namespace
}  // namespace prefstest
