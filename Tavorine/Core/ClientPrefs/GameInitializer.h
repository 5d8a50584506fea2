#pragma once
// The scene component that readies the client's encrypted preferences: it derives their keys,
// moves the entries of earlier builds once per installation (marked by
// "SPM_MIGRATION_COMPLETED") and checks that a value written reads back. It survives scene loads;
// a second one destroys its own object.
#include <string>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace Game {

class GameInitializer : public plat::Behaviour {
  PLAT_COMPONENT(GameInitializer, plat::Behaviour, "Game.GameInitializer")

 public:
  static constexpr std::string_view kMigrationCompletedKey = "SPM_MIGRATION_COMPLETED";

  GameInitializer() = default;
  GameInitializer(const GameInitializer&) = delete;

  // The live component, or null.
  static GameInitializer* Instance();

  void Awake() override;
  void OnDestroy() override;

  void InitializeGame();
  void InitializeSecurePreferences();
  // Runs the migration when the installation has not finished one; the mark is written only
  // when every entry found was moved, so one that failed is tried again on the next start.
  void MigratePlayerPrefs();
  // Writes "test_" + a new GUID under "INIT_TEST_" + the local time in ticks, reads it back and
  // deletes it; false (and an error line) when it did not read back.
  bool VerifyDataIntegrity();
  // "GameInitializer Status:" and three lines: preferences, migration mark, local time.
  std::string GetInitializationStatus() const;
};

}  // namespace Game
