/*
 * Keeps the process-wide scene loader behind one mutex; callers get their own shared_ptr, so a
 * replaced loader lives until they drop it.
 */
#include "Platform/Catalog/SceneLoader.h"

#include <mutex>

namespace plat {
namespace {

std::mutex mu;
std::shared_ptr<ISceneLoader>& Slot() {
  static std::shared_ptr<ISceneLoader> s;
  return s;
}

}  // namespace

void ISceneLoader::Install(std::shared_ptr<ISceneLoader> loader) {
  std::lock_guard lk(mu);
  Slot() = std::move(loader);
}

std::shared_ptr<ISceneLoader> ISceneLoader::Installed() {
  std::lock_guard lk(mu);
  return Slot();
}

}  // namespace plat
