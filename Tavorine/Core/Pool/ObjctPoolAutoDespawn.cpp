/*
 * Reacts to the "OnSpawn" message by starting a routine that waits out the delay and then parks
 * the object through Disable.
 */
#include "Tavorine/Core/Pool/ObjctPoolAutoDespawn.h"

#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Scene/GameObject.h"

namespace Tavorine {

void ObjctPoolAutoDespawn::Reflect(plat::TypeBuilder<ObjctPoolAutoDespawn>& t) {
  t.Field("m_despawn_delay", &ObjctPoolAutoDespawn::m_despawn_delay);
}

bool ObjctPoolAutoDespawn::OnMessage(std::string_view message) {
  if (message != "OnSpawn") return false;
  StartRoutine(DespawnLater());
  return true;
}

plat::Routine ObjctPoolAutoDespawn::DespawnLater() {
  co_await plat::WaitForSeconds{m_despawn_delay};
  // Parking runs "OnDespawn" handlers, so an exception from them ends here as a warning and does
  // not leave the routine.
  try {
    Disable();
  } catch (const std::exception& e) {
    plat::Console::Warning("ObjctPoolAutoDespawn " + name() + ": " + e.what());
  }
}

}  // namespace Tavorine
