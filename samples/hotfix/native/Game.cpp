/*
 * Logs start, selected updates and shutdown, the last two sharing one frame counter, and registers
 * the class under the name "Hotfix.Game".
 */
#include "samples/hotfix/native/Game.h"

#include "Platform/Base/Console.h"

namespace hotfix_sample {

void Game::Initialize(const plat::Value& pluginManager, const std::string& serviceName) {
  plat::Console::Info("Hotfix.Game.Initialize(" + pluginManager.ToString() + ", " + serviceName +
                      "): the native module is running");
}

// Counting comes before the division loop because a zero would never leave it.
void Game::Update() {
  // Frames 1, 10, 100, ... are reported, so a long run stays readable.
  long n = ++frames_;
  while (n % 10 == 0) n /= 10;
  // Frame 100 has been reduced to 1 and is logged; 120 stops at 12 and is not.
  if (n == 1) plat::Console::Info("Hotfix.Game.Update(): frame " + std::to_string(frames_));
}

void Game::Shut() { plat::Console::Info("Hotfix.Game.Shut(): after " + std::to_string(frames_) + " frames"); }

}  // namespace hotfix_sample

TAV_HOTFIX_MODULE("Hotfix.Native", r) { r.Class<hotfix_sample::Game>("Hotfix.Game"); }
