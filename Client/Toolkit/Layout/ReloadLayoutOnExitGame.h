#pragma once
// A marker on interface nodes whose layout is reloaded when the player leaves the game; it has
// no behaviour of its own.
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace Client {

class ReloadLayoutOnExitGame : public plat::Behaviour {
  PLAT_COMPONENT(ReloadLayoutOnExitGame, plat::Behaviour, "Client.ReloadLayoutOnExitGame")

 public:
  ReloadLayoutOnExitGame() = default;
  ReloadLayoutOnExitGame(const ReloadLayoutOnExitGame& o) : plat::Behaviour(o) {}
};

}  // namespace Client
