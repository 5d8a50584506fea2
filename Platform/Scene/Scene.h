#pragma once
// A scene: a named set of root objects. Scenes are made by SceneManager from registered
// builders; the runtime owns them and their objects.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Lifetime.h"

namespace plat {

class GameObject;
namespace detail {
struct Runtime;
class LifecycleAccess;
}  // namespace detail

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Objects of a scene that is still being built are dormant: no callbacks, not found.
  bool isLoaded() const { return loaded_; }
  std::size_t rootCount() const { return roots_.size(); }
  GameObject* GetRoot(std::size_t index) const;  // null when out of range
  std::vector<GameObject*> GetRootGameObjects() const;
  // A new root object in this scene.
  GameObject* CreateGameObject(std::string name);

  Weak<Scene> Handle() const { return Weak<Scene>(const_cast<Scene*>(this), life_.Token()); }

 private:
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;
  friend struct detail::Runtime;
  friend class detail::LifecycleAccess;

  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  Lifetime life_;
};

}  // namespace plat
