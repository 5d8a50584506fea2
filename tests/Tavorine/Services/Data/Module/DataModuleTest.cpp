// The data modules in the registry: created by class name from "Plugin.xml" or added by a
// plug-in, initialised through the registry's passes (the file-based ones after the asset
// module), queried through IDataService by record type and by descriptor, and shut down.
#include <gtest/gtest.h>

#include "Tavorine/Core/AppFixture.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/Files/FileUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/PluginConfig.h"
#include "Tavorine/Core/RegistryFixture.h"
#include "Tavorine/Core/Version/VersionUtil.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/Module/DataServiceBinary.h"
#include "Tavorine/Services/Data/Module/DataServiceSQLite.h"
#include "Tavorine/Services/Data/Service/FileSource.h"
#include "Tavorine/Services/Data/Sqlite/SqliteConnection.h"
#include "Tavorine/Services/Data/Sqlite/SqliteError.h"
#include "Tavorine/Services/Data/TestRecords.h"

namespace Tavorine {
namespace {

using datatest::ItemDefine;
using datatest::LanguageDefine;
using Rows = std::vector<std::vector<std::string>>;

// An asset module whose set-up ends when the test says so. Its file reads do what the asset
// modules do for a plain content folder (the hot-fix copy first when asked), and are counted.
class LateAssets : public Module, public IAssetService {
 public:
  // Does not report completion, so modules that wait for the assets stay pending until a test
  // calls Complete.
  void Init() override {}
  void SetOBBPath(std::string_view) override {}
  void Complete() { OnInitialized(); }
  Bytes LoadFile(const std::string& path, bool readHotfix) override {
    // Records the path as it was asked for, before any hot-fix path replaces it.
    reads.push_back(path);
    std::string file = readHotfix ? FileUtils::ResolveHotfixPath(path) : path;
    if (file.starts_with("file://")) file.erase(0, 7);
    return ReadWholeFile(file);
  }
  std::vector<std::string> reads;
};

// Builds a table file as the modules expect it: the rows are encoded first and the bytes then
// scrambled in place. cols is the number of cells per row.
std::string Scrambled(const Rows& rows, std::size_t cols) {
  auto b = EncodeBinaryTable(rows, cols);
  FileScrambler::Encrypt(b);
  return std::string(b.begin(), b.end());
}

// A configuration with one client module: the interface name is the key it is registered under and
// cls is the class the registry creates.
std::string PluginXml(std::string_view cls) {
  return "<Config><Client><Module Name=\"Tavorine.IDataService\" Class=\"" + std::string(cls) +
         "\" Assembly=\"\"/></Client></Config>";
}

struct DataModuleTest : coretest::AppTest {
  // Shared with the registry, so a test that calls Complete here reaches the very module the data
  // modules wait for.
  std::shared_ptr<LateAssets> assets = std::make_shared<LateAssets>();

  std::filesystem::path Content() const { return dir / "content"; }
  std::shared_ptr<IPluginManager> Manager() { return PluginManager::Instance(); }
  // The asset module in a plug-in of its own, registered first as the default plug-in's is.
  void RegisterAssets() {
    Manager()->Registered(std::make_shared<coretest::ListPlugin>(
        "CorePlugin", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{ModuleKey<IAssetService>(), assets}}));
  }
  void Start() {
    Manager()->BeforeInit();
    Manager()->Init();
  }
  // The registry hands out the interface; the cast reaches members such as tables() and gives null
  // if another kind of module is registered.
  std::shared_ptr<DataService> Data() { return std::dynamic_pointer_cast<DataService>(CoreUtils::dataService()); }
};

// The parameter is the class name written into the configuration, so both file-based modules go
// through the same test body.
class FileModules : public DataModuleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FileModules, WaitForTheAssetModuleThenServeTheShippedTables) {
  testsupport::WriteFile(Content() / "Config/Bin/Language.bin", Scrambled({{"1", "确定", "OK"}, {"2", "取消", "Cancel"}}, 3));
  testsupport::WriteFile(Content() / "Config/Bin/Hero.bin", Scrambled({{"4", "Ann", "1", "a|b"}}, 4));
  RegisterAssets();
  PluginConfig::Register(PluginXml(GetParam()), *Manager(), nullptr);
  int managerDone = 0;
  // Registered before Start, so the count shows whether the manager finished too early as well as
  // whether it finished at all.
  Manager()->WaitInitAsync([&] { ++managerDone; });
  Start();

  const std::shared_ptr<DataService> data = Data();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetType().FullName(), GetParam());
  // Init has run by now, but the asset module has not completed, so neither this module nor the
  // manager may report completion.
  EXPECT_FALSE(data->Initialized());
  EXPECT_EQ(managerDone, 0);
  // The chain runs inside this call: the asset callback completes the data module, which in turn
  // lets the manager finish. The checks below therefore need no waiting.
  assets->Complete();
  EXPECT_TRUE(data->Initialized());
  EXPECT_EQ(managerDone, 1);

  IDataService& service = *CoreUtils::dataService();
  EXPECT_EQ(service.GetDataMode(), DataMode::Binary);
  const auto ok = service.QueryRecord<LanguageDefine>(1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->en, "OK");
  EXPECT_EQ(service.QueryRecords<LanguageDefine>().size(), 2u);
  // Compares shared pointers: the list holds the same record object the single query returned.
  EXPECT_EQ(service.QueryRecords<LanguageDefine>()[0], ok);
  // Queried by descriptor rather than by a C++ type, so the result is a script object whose fields
  // are read by name.
  const plat::Value hero = service.QueryRecord(4, datatest::ModuleHeroType());
  ASSERT_EQ(hero.Kind(), plat::ValueKind::Script);
  EXPECT_EQ(datatest::ModuleField(hero, "name"), plat::Value("Ann"));
  EXPECT_EQ(service.QueryRecords(datatest::ModuleHeroType()).size(), 1u);
  // One table each for Language and Hero, however many queries were made.
  EXPECT_EQ(data->tables().TableCount(), 2u);

  Manager()->Shut();
  EXPECT_FALSE(data->Initialized());
  EXPECT_EQ(data->tables().TableCount(), 0u);
}

// Both classes read the same .bin files and report DataMode::Binary, the one with CSV in its name
// included.
INSTANTIATE_TEST_SUITE_P(ByClassName, FileModules,
                         ::testing::Values("Tavorine.DataServiceBinary", "Tavorine.DataServiceCSV"));

TEST_F(DataModuleTest, AHotfixCopyOfAShippedTableWins) {
  testsupport::WriteFile(Content() / "Config/Bin/Language.bin", Scrambled({{"1", "旧", "old"}}, 3));
  VersionUtil::SetHotfixNumber(1);
  testsupport::WriteFile(VersionUtil::HotfixRuntimePath() + "/Config/Bin/Language.bin", Scrambled({{"1", "新", "new"}}, 3));
  RegisterAssets();
  DataServiceBinary data;
  // The module was never initialised: a table is loaded by the first query that needs it, through
  // the registered asset module.
  EXPECT_EQ(data.QueryRecord<LanguageDefine>(1)->en, "new");
  // Through the asset module's LoadFile, as every packaged read.
  ASSERT_EQ(assets->reads.size(), 1u);
  EXPECT_TRUE(assets->reads[0].ends_with("Config/Bin/Language.bin"));
}

TEST_F(DataModuleTest, OneCompletionPerInitAndNoneAfterShutOrDestruction) {
  RegisterAssets();
  auto data = std::make_shared<DataServiceBinary>();
  int done = 0;
  data->WaitInitAsync([&] { ++done; });
  data->Init();
  assets->Complete();
  assets->Complete();  // the asset module fires its kept callbacks again
  EXPECT_EQ(done, 1);

  data->Shut();
  // A completion that arrives after Shut must not bring the module back to the initialised state.
  assets->Complete();
  EXPECT_FALSE(data->Initialized());
  EXPECT_EQ(done, 1);

  data->Init();  // the asset module is ready: completes at once
  // The callback was registered once and outlives Shut, so the second Init raises the same counter
  // from 1 to 2.
  EXPECT_EQ(done, 2);
  // The asset module still keeps callbacks from this module, so they must cope with its
  // destruction.
  data.reset();
  assets->Complete();  // the callbacks of a module that is gone
  EXPECT_EQ(done, 2);
}

TEST_F(DataModuleTest, FileModulesNeedAnAssetModule) {
  DataServiceCSV data;
  // With no asset module registered there is nothing to wait for, and Init throws instead of
  // staying pending.
  EXPECT_THROW(data.Init(), plat::InvalidOperationError);
  EXPECT_FALSE(data.Initialized());
}

struct SqliteModule : DataModuleTest {
  // Creates Config.bytes encrypted with key. SQLite creates the file but not its folder, so
  // callers make the content folder first. The connection closes on return, before a module opens
  // the file.
  void MakeDatabase(std::string_view key) {
    SqliteConnection c((Content() / "Config.bytes").string(), key, SqliteConnection::Mode::ReadWriteCreate);
    c.Exec(R"(CREATE TABLE "ItemDefine"(ID INTEGER, name TEXT, weight INTEGER);
              INSERT INTO "ItemDefine" VALUES (7,'Sword',3),(8,'Shield',4);
              CREATE TABLE "HeroDefine"(id, name, power, tags);
              INSERT INTO "HeroDefine" VALUES (4, 'Ann', 1, '["x"]');)");
  }
};

TEST_F(SqliteModule, OpensTheDatabaseAndCompletesWithoutWaiting) {
  std::filesystem::create_directories(Content());
  MakeDatabase(kDefaultConfigPassPhrase);
  RegisterAssets();  // never completes: the SQLite module does not wait for it
  auto data = std::make_shared<DataServiceSQLite>();
  // Registered under the IDataService key, so the data service found later is this same object and
  // its state can be checked directly.
  Manager()->Registered(std::make_shared<coretest::ListPlugin>(
      "Tables", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{ModuleKey<IDataService>(), data}}));
  Start();
  ASSERT_TRUE(data->Initialized());
  ASSERT_EQ(CoreUtils::dataService(), data);

  IDataService& service = *CoreUtils::dataService();
  EXPECT_EQ(service.GetDataMode(), DataMode::SQLite);
  EXPECT_EQ(service.QueryRecord<ItemDefine>(7)->name, "Sword");
  EXPECT_EQ(service.QueryTable<ItemDefine>().QueryRecords()[1]->weight, 4);
  const plat::Value hero = service.QueryRecord(4, datatest::ModuleHeroType());
  ASSERT_EQ(hero.Kind(), plat::ValueKind::Script);
  // The column holds the JSON text ["x"], which is turned into a list of strings for this field.
  EXPECT_EQ(datatest::ModuleField(hero, "tags").As<std::vector<std::string>>(), (std::vector<std::string>{"x"}));

  Manager()->Shut();
  EXPECT_FALSE(data->Initialized());
  EXPECT_FALSE(data->sqlite().IsOpen());
  EXPECT_EQ(data->tables().TableCount(), 0u);
}

TEST_F(SqliteModule, ThePassPhraseIsASetting) {
  std::filesystem::create_directories(Content());
  MakeDatabase("another pass phrase");
  DataServiceSQLite keyed(SqliteTablesSettings{Content().string(), "another pass phrase"});
  keyed.Init();
  EXPECT_EQ(keyed.QueryRecord<ItemDefine>(8)->name, "Shield");
  keyed.Shut();

  DataServiceSQLite byDefault;
  // The wrong pass phrase goes unnoticed here. It shows at the first query, when SQLite finds that
  // the file does not read as a database.
  byDefault.Init();
  try {
    byDefault.QueryRecord<ItemDefine>(8);
    FAIL();
  } catch (const SqliteError& e) {
    EXPECT_EQ(e.code(), 26 /* SQLITE_NOTADB */);
  }
  byDefault.Shut();
}

TEST_F(SqliteModule, ADatabaseThatCannotBeOpenedLeavesTheModuleNotInitialised) {
  // The folder does not exist, so opening fails inside Init: the exception reaches the caller, the
  // waiting callback is not run and the missing file is logged as an error.
  DataServiceSQLite data(SqliteTablesSettings{(dir / "no" / "such" / "folder").string()});
  int done = 0;
  data.WaitInitAsync([&] { ++done; });
  EXPECT_THROW(data.Init(), SqliteError);
  EXPECT_FALSE(data.Initialized());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Logged("数据库文件不存在", plat::LogType::Error));
}

}  // namespace
}  // namespace Tavorine
