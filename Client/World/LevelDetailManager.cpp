#include "Client/World/LevelDetailManager.h"

#include <algorithm>
#include <cmath>

#include "Client/World/ClientUtils.h"
#include "Client/World/LevelDetailBase.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"

namespace Client {

void LevelDetailManager::Reflect(plat::TypeBuilder<LevelDetailManager>& t) {
  t.Method("GetLodDistance", &LevelDetailManager::GetLodDistance)
      .Method("GetPreviousLodDistance", &LevelDetailManager::GetPreviousLodDistance)
      .Method("Dispath", &LevelDetailManager::Dispath)
      .Static("CommitLodDistance", &LevelDetailManager::CommitLodDistance)
      .Static("Instance", +[] { return plat::MakeWeak(LevelDetailManager::Instance()); });
}

void LevelDetailManager::UpdateLodDistance(const plat::Camera* camera, float dist) {
  if (!camera) {
    plat::Console::Error("LevelDetailManager.UpdateLodDistance: no camera");
    return;
  }
  const float d = camera->fieldOfView * dist;
  if (!std::isfinite(d)) {
    plat::Console::Error("LevelDetailManager.UpdateLodDistance: distance is not a finite number");
    return;
  }
  m_lod_Distance = d;
  Dispath();
}

void LevelDetailManager::Dispath() {
  // By index with the length read at every step: handlers may add and remove entries.
  for (std::size_t i = 0; i < _handlers.size(); ++i)
    if (LevelDetailBase* h = _handlers[i].get()) h->UpdateLod();
}

void LevelDetailManager::AddHandler(LevelDetailBase* handler) {
  if (!handler) return;
  // A dead entry at the same address (memory reused) is not this component.
  for (const auto& h : _handlers)
    if (h.get() == handler) return;
  _handlers.push_back(plat::MakeWeak(handler));
}

void LevelDetailManager::RemoveHandler(LevelDetailBase* handler) {
  // The live entry of this component; else a dead one left at its address.
  auto it = std::find_if(_handlers.begin(), _handlers.end(),
                         [handler](const plat::Weak<LevelDetailBase>& h) { return h.get() == handler; });
  if (it == _handlers.end())
    it = std::find_if(_handlers.begin(), _handlers.end(), [handler](const plat::Weak<LevelDetailBase>& h) {
      return !h && h.RawUnchecked() == handler;
    });
  if (it != _handlers.end()) _handlers.erase(it);
}

void LevelDetailManager::CommitLodDistance() {
  if (LevelDetailManager* m = ClientUtils::lodManagerIfAlive()) m->Commit();
}

}  // namespace Client
