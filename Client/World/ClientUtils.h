#pragma once
// The client's static facade: cached manager accessors, formatting of numbers, times and texts,
// colours and small camera geometry. The game-rules module calls the bound members by name as
// statics of "Client.ClientUtils". Main thread only.
#include "Platform/Base/Lifetime.h"

namespace Client {

class LevelDetailManager;

class ClientUtils {
 public:
  // ---- manager access ----
  // The scene's level-of-detail manager, made on first use. The reference is weak: after a scene
  // change it is looked up (or made) again; ClearCore leaves it alone.
  static LevelDetailManager* lodManager();
  // The cached manager if it still lives, never making one (for unregistering at teardown).
  static LevelDetailManager* lodManagerIfAlive() { return s_lodManager.get(); }
  // Forgets the cached managers (not lodManager).
  static void ClearCore();

 private:
  static plat::Weak<LevelDetailManager> s_lodManager;
};

}  // namespace Client
