// Moving the plain entries of earlier builds, and the scene component that does it once per
// installation.
#include "Tavorine/Core/ClientPrefs/PlayerPrefsMigrationTool.h"

#include <variant>

#include <gmock/gmock.h>

#include "Platform/Scene/Engine.h"
#include "PrefsFixture.h"
#include "Tavorine/Core/ClientPrefs/GameInitializer.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"

namespace prefstest {
namespace {

using Client::Utils::PlayerPrefsMigrationTool;
using Client::Utils::SecurePreferences;
using plat::PlayerPrefs;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Plain entries as earlier builds wrote them, and where each must end up ("" when it stays).
struct Old {
  const char* name;
  std::variant<int, std::string> value;
  const char* movedTo;
};
const Old kOld[] = {
    {"EmailVersion", std::string("12"), "EMAIL_EmailVersion"},
    {"forgeEquip", std::string("1,2,3"), "BAG_forgeEquip"},
    {"BagTip_1000", 3, "BAG_BagTip_1000"},
    {"BagTip_9999", 4, "BAG_BagTip_9999"},
    {"BagTip_10000", 5, ""},  // outside the numbers searched
    {"BagTip_999", 6, ""},
    {"LocalChatMsg", std::string("hello"), "CHAT_LocalChatMsg"},
    {"ChatDeleteList", std::string(""), "CHAT_ChatDeleteList"},
    {"ShowVipStoreBubble", 1, "PLAYER_ShowVipStoreBubble"},
    {"ExchangeActivityRemind", 7, "ACTIVITY_ExchangeActivityRemind"},
    {"LastSelectActivityId", 8, "ACTIVITY_LastSelectActivityId"},
    {"ActivityRemindTime", 9, "REMINDER_ActivityRemindTime"},  // the reminder step finds only this one
    {"GeneralSetting_4321", std::string("on"), "SETTINGS_GeneralSetting_4321"},
    {"ClientIP_1000", std::string("10.0.0.1"), ""},  // known, but no step asks for them
    {"ShengJiTeXiao", 1, ""},
    {"SomethingElse", std::string("x"), ""},
};

class MigrationTest : public PrefsTest {
 protected:
  static void WriteOld() {
    for (const Old& o : kOld) {
      if (const int* i = std::get_if<int>(&o.value))
        PlayerPrefs::SetInt(o.name, *i);
      else
        PlayerPrefs::SetString(o.name, std::get<std::string>(o.value));
    }
  }
  static std::string Text(const Old& o) {
    if (const int* i = std::get_if<int>(&o.value)) return std::to_string(*i);
    return std::get<std::string>(o.value);
  }
  static void ExpectMoved() {
    for (const Old& o : kOld) {
      SCOPED_TRACE(o.name);
      if (*o.movedTo) {
        EXPECT_FALSE(PlayerPrefs::HasKey(o.name));
        EXPECT_EQ(Open(Raw(o.movedTo)), Text(o));
      } else {
        EXPECT_TRUE(PlayerPrefs::HasKey(o.name));
      }
    }
  }
  // Loads a scene holding one GameInitializer, as the client's first scene does.
  Game::GameInitializer* Start() {
    Game::GameInitializer* made = nullptr;
    plat::SceneManager::Register("First", [&made](plat::Scene& s) {
      made = s.CreateGameObject("GameInitializer")->AddComponent<Game::GameInitializer>();
    });
    plat::SceneManager::LoadScene("First");
    plat::PlayerLoop::Step(0.02f);
    return made;
  }
  // A new process: nothing of the last one but the store.
  void Restart() {
    plat::PlayerLoop::Reset();
    SecurePreferenceManager::ResetInstance();
    PlayerPrefsMigrationTool::ResetMigration();
  }
};

TEST_F(MigrationTest, MovesTheKnownEntriesUnderTheirCategories) {
  WriteOld();
  EXPECT_TRUE(PlayerPrefsMigrationTool::ExecuteMigration());
  ExpectMoved();
  EXPECT_TRUE(PlayerPrefsMigrationTool::IsMigrationCompleted());
  EXPECT_TRUE(Logged("[PlayerPrefsMigrationTool] 开始迁移旧数据...", plat::LogType::Log));
  EXPECT_TRUE(Logged("[迁移] 邮件数据: 1 个", plat::LogType::Log));
  EXPECT_TRUE(Logged("[迁移] 背包数据: 3 个", plat::LogType::Log));
  EXPECT_TRUE(Logged("[迁移] 通用设置: 1 个", plat::LogType::Log));
  EXPECT_TRUE(Logged("[PlayerPrefsMigrationTool] 迁移完成！", plat::LogType::Log));
  // The moved values read through the facade by their full names.
  EXPECT_EQ(SecurePreferences::GetInt("BAG_BagTip_1000", 0), 3);
  EXPECT_EQ(SecurePreferences::GetString("CHAT_LocalChatMsg", ""), "hello");
  // Once per process: a second call finds the flag.
  PlayerPrefs::SetInt("BagTip_1001", 1);
  EXPECT_TRUE(PlayerPrefsMigrationTool::ExecuteMigration());
  EXPECT_TRUE(PlayerPrefs::HasKey("BagTip_1001"));
}

TEST_F(MigrationTest, EntriesOfAnotherKindOrAlreadySealedStayAsTheyAre) {
  PlayerPrefs::SetString("ShowVipStoreBubble", "1");  // the int step must not turn it into "0"
  PlayerPrefs::SetInt("EmailVersion", 12);            // the string step must not turn it into ""
  PlayerPrefs::SetString("LocalChatMsg", "SPM_V1|earlier");
  EXPECT_TRUE(PlayerPrefsMigrationTool::ExecuteMigration());
  EXPECT_EQ(Raw("ShowVipStoreBubble"), "1");
  EXPECT_EQ(PlayerPrefs::GetInt("EmailVersion", 0), 12);
  EXPECT_EQ(Raw("LocalChatMsg"), "SPM_V1|earlier");
  EXPECT_FALSE(PlayerPrefs::HasKey("PLAYER_ShowVipStoreBubble"));
  EXPECT_FALSE(PlayerPrefs::HasKey("EMAIL_EmailVersion"));
  EXPECT_FALSE(PlayerPrefs::HasKey("CHAT_LocalChatMsg"));
}

TEST_F(MigrationTest, RunsOncePerInstallation) {
  WriteOld();
  Game::GameInitializer* first = Start();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Game::GameInitializer::Instance(), first);
  ExpectMoved();
  EXPECT_EQ(SecurePreferences::GetString("SPM_MIGRATION_COMPLETED", ""), "1");
  EXPECT_THAT(first->GetInitializationStatus(),
              MatchesRegex("GameInitializer Status:\n- Secure Preferences: Initialized\n- Migration Completed: True\n"
                           "- Timestamp: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
  // The write-and-read test left nothing behind.
  for (const auto& [name, value] : store->Snapshot()) EXPECT_FALSE(name.starts_with("INIT_TEST_")) << name;
  EXPECT_EQ(CountLines(plat::LogType::Error), 0);

  // The next start finds the mark: entries of the known families written since stay plain.
  Restart();
  PlayerPrefs::SetInt("BagTip_1001", 2);
  PlayerPrefs::SetString("LocalChatMsg", "again");
  ClearLines();
  ASSERT_NE(Start(), nullptr);
  EXPECT_TRUE(PlayerPrefs::HasKey("BagTip_1001"));
  EXPECT_EQ(Raw("LocalChatMsg"), "again");
  EXPECT_FALSE(LoggedText("开始迁移旧数据"));
}

TEST_F(MigrationTest, ASecondInitializerRemovesItself) {
  Game::GameInitializer* first = Start();
  Game::GameInitializer* second = nullptr;
  plat::SceneManager::Register("Next", [&second](plat::Scene& s) {
    second = s.CreateGameObject("Copy")->AddComponent<Game::GameInitializer>();
  });
  plat::SceneManager::LoadScene("Next");
  plat::PlayerLoop::Step(0.02f);
  plat::PlayerLoop::Step(0.02f);
  EXPECT_EQ(Game::GameInitializer::Instance(), first);  // kept across the scene load
  EXPECT_EQ(plat::GameObject::Find("Copy"), nullptr);
  (void)second;
}

TEST_F(MigrationTest, AFailedWriteDeletesNothingAndTheMigrationRunsAgain) {
  WriteOld();
  store->failSaves = true;
  ASSERT_NE(Start(), nullptr);
  for (const Old& o : kOld) EXPECT_TRUE(PlayerPrefs::HasKey(o.name)) << o.name;
  EXPECT_TRUE(Logged("[SecurePreferenceManager] 迁移整数数据失败 (BagTip_1000): ", plat::LogType::Error));
  EXPECT_TRUE(Logged("[SecurePreferenceManager] 迁移数据失败 (EmailVersion): ", plat::LogType::Error));
  EXPECT_TRUE(Logged("entries were not moved", plat::LogType::Error));
  EXPECT_FALSE(PlayerPrefs::HasKey("SPM_MIGRATION_COMPLETED"));

  // With the disk back, the next start moves them and sets the mark.
  store->failSaves = false;
  Restart();
  ASSERT_NE(Start(), nullptr);
  ExpectMoved();
  EXPECT_EQ(SecurePreferences::GetString("SPM_MIGRATION_COMPLETED", ""), "1");
}

}  // namespace
}  // namespace prefstest
