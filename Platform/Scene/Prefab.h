#pragma once
// An object tree outside every scene: a template for Instantiate. Its objects never receive
// callbacks and are never found; build it like any tree (AddComponent, GameObject::Create with a
// parent inside it). Destroying the prefab destroys the tree.
#include <memory>
#include <string>

namespace plat {

class GameObject;

class Prefab {
 public:
  explicit Prefab(std::string name);
  ~Prefab();
  Prefab(Prefab&&) noexcept;
  Prefab& operator=(Prefab&&) noexcept;

  GameObject& root() const { return *root_; }

 private:
  std::unique_ptr<GameObject> root_;
};

}  // namespace plat
