/*
 * Gives access to a scene's root objects and creates new ones in it by pointing the runtime's
 * building scene here for the call.
 */
#include "Platform/Scene/Scene.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() = default;

GameObject* Scene::GetRoot(std::size_t index) const {
  return index < roots_.size() ? roots_[index].get() : nullptr;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  // Destroyed roots can still sit in roots_, so the result may be shorter than rootCount(), while
  // GetRoot may return such a root.
  for (const auto& r : roots_)
    if (!r->IsDestroyed()) out.push_back(r.get());
  return out;
}

GameObject* Scene::CreateGameObject(std::string name) {
  auto& rt = detail::Runtime::Get();
  Scene* saved = rt.building;
  rt.building = this;  // CreateIn puts parentless objects in the creation scene
  GameObject* g = GameObject::Create(std::move(name));
  rt.building = saved;
  return g;
}

}  // namespace plat
