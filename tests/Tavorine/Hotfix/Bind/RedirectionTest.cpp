// The redirected generic operations from a Lua module, with its own record class: the JSON
// mapper's ToObject, the data module's queries and the encrypted connection's ORM on a real
// SQLCipher file; and the set-up's step for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BindFixture.h"
#include "Platform/Runtime/Errors.h"
#include "Support/TempDir.h"
#include "Tavorine/Services/Data/Module/DataServiceSQLite.h"
#include "Tavorine/Services/Data/Sqlite/SqliteConnection.h"

namespace bind_test {
namespace {

using ::testing::HasSubstr;
using plat::Value;

// Describe joins two fields through a method of the module, so a text such as "Bo/3" shows that
// the host returned an instance of the module's own class with its columns filled in. err turns a
// raised error into text, which lets one call of Errors collect five failures. Keep assigns held
// without local, making it a global that AfterShut can still reach in a later call.
constexpr std::string_view kRecords = R"lua(
local Hero = class("Hotfix.HeroDefine")
field(Hero, "id", "int", { primaryKey = true })
field(Hero, "name", "string")
field(Hero, "level", "int")
function Hero:Describe() return self.name .. "/" .. self.level end

local json = hotfix.type("Tavorine.rcjson")
local R = class("T.Rec")
function R.static.Json(text) return json.ToObject(text, Hero):Describe() end
function R.static.Query(data) return data:QueryRecord(5, Hero):Describe() end
function R.static.Orm(data)
  local orm = data.dbconConnection:ORM(Hero)
  local out = { orm:ExecuteRow({ 4 }):Describe() }
  for _, h in ipairs(orm:ExecuteList()) do out[#out + 1] = h:Describe() end
  for _, h in ipairs(orm:ExecuteTable('SELECT * FROM "HeroDefine" WHERE level > ?', { 2 })) do
    out[#out + 1] = "high " .. h:Describe()
  end
  out[#out + 1] = orm:ExecuteCol('SELECT name FROM "HeroDefine" WHERE id = ?', { 5 })
  out[#out + 1] = table.concat(orm:ExecuteColList('SELECT level FROM "HeroDefine"', {}), "+")
  out[#out + 1] = orm.CommandText
  return table.concat(out, ";")
end
local function err(f, ...) local ok, e = pcall(f, ...); return ok and "no error" or tostring(e) end
function R.static.Errors(data)
  local conn = data.dbconConnection
  return table.concat({
    err(function() return conn:ORM(nil) end),
    err(function() return json.ToObject("{ not json", Hero) end),
    err(function() return json.ToObject("{}", nil) end),
    err(function() return json.ToObjects("{}", Hero) end),
    err(function() return conn:ORM(Hero):ExecuteRow({ 4, 5 }) end),
  }, "\n")
end
function R.static.Keep(data) held = data.dbconConnection:ORM(Hero) end
function R.static.AfterShut(data)
  return tostring(data.dbconConnection) .. "\n" .. err(function() return held:ExecuteList() end)
end
)lua";

class RedirectionTest : public BindTest {
 protected:
  void SetUp() override {
    // The base set-up resets the player loop and binds the main thread before the data service or
    // the domain exists.
    BindTest::SetUp();
    {
      // The inner scope destroys the writing connection before the service opens the same file
      // with the same pass phrase.
      Tavorine::SqliteConnection c((dir / "Config.bytes").string(), "test pass phrase",
                                   Tavorine::SqliteConnection::Mode::ReadWriteCreate);
      // The levels 1 and 3 lie on either side of the 2 that Orm passes to its "level > ?" query,
      // so only Bo comes back from it.
      c.Exec(R"(CREATE TABLE "HeroDefine"(id INTEGER, name TEXT, level INTEGER);
                INSERT INTO "HeroDefine" VALUES (4, 'Ann', 1), (5, 'Bo', 3);)");
    }
    data = std::make_shared<Tavorine::DataServiceSQLite>(
        Tavorine::SqliteTablesSettings{dir.path().string(), "test pass phrase"});
    data->Init();
    // Load runs the interpreter set-up before the module's source, so the redirections are in
    // place when the module calls them.
    Load(kRecords);
  }
  // The service shuts while the domain still exists. A test that has already called Shut makes
  // this the second call, so Shut has to tolerate repetition.
  void TearDown() override {
    data->Shut();
    BindTest::TearDown();
  }
  Value Run(const char* what) { return Static("T.Rec", what, {Value(std::shared_ptr<plat::Object>(data))}); }

  // Members are destroyed in reverse order, so the directory declared first outlasts the fixture's
  // reference to the service.
  testsupport::TempDir dir;
  std::shared_ptr<Tavorine::DataServiceSQLite> data;
};

TEST_F(RedirectionTest, TheModulesRecordClassThroughJsonTheDataModuleAndTheConnection) {
  EXPECT_EQ(Static("T.Rec", "Json", {Value(R"({"id": 9, "name": "Cy", "level": 7, "other": 1})")}).ToString(), "Cy/7");
  EXPECT_EQ(Run("Query").ToString(), "Bo/3");
  // In order: the row with id 4, the full list of two, the one row above level 2, the name for id
  // 5, the levels joined by "+", and the text of the last statement run. The list queries name no
  // order, so the expected text relies on rows arriving as inserted.
  EXPECT_EQ(Run("Orm").ToString(),
            "Ann/1;Ann/1;Bo/3;high Bo/3;Bo;1+3;SELECT level FROM \"HeroDefine\"");
}

TEST_F(RedirectionTest, BadArgumentsAndAConnectionKeptPastShutAreClearErrors) {
  const std::string errors = Run("Errors").ToString();
  EXPECT_THAT(errors, HasSubstr("Tavorine.OrmConnection.ORM: no record type given"));
  EXPECT_THAT(errors, HasSubstr("DocumentParseError"));
  EXPECT_THAT(errors, HasSubstr("Tavorine.rcjson.ToObject: no value type given"));
  EXPECT_THAT(errors, HasSubstr("Tavorine.rcjson has no member 'ToObjects'"));
  EXPECT_THAT(errors, HasSubstr("bind or column index out of range"));  // two values, one parameter
  // The module takes its ORM object while the database is open. After Shut, the service's
  // connection property reads as nil, while the kept object raises the closed error.
  Run("Keep");
  data->Shut();
  const std::string after = Run("AfterShut").ToString();
  EXPECT_THAT(after, HasSubstr("nil\n"));
  EXPECT_THAT(after, HasSubstr("Tavorine.OrmConnection: the database is closed"));
  // The domain keeps working.
  EXPECT_EQ(Static("T.Rec", "Json", {Value(R"({"name": "Di", "level": 2})")}).ToString(), "Di/2");
}

// A target without its method is not redirected; a module calling it meets the error naming
// type and member (the Errors case above).
TEST_F(RedirectionTest, ARedirectionToAMissingMethodRedirectsNothingForIt) {
  // This domain skips the set-up, so its log holds only what the call below registers. The
  // unmatched name comes first, which also shows that it does not stop the target after it.
  auto fresh = Tavorine::LuaDomain::Create("Fresh");
  const Tavorine::Redirection targets[] = {{"Tavorine.IDataService", "QueryRecordz"}, {"Tavorine.rcjson", "ToObject"}};
  Tavorine::RegisterRedirections(*fresh, targets);
  ASSERT_EQ(fresh->Bindings().Entries().size(), 1u);
  EXPECT_EQ(fresh->Bindings().Entries()[0].name, "Tavorine.rcjson.ToObject");
}

}  // namespace
}  // namespace bind_test
