#pragma once
// The mesh of an object. `mesh()` gives the object its own copy on first use (so that editing it
// leaves the shared mesh alone); `sharedMesh` is the one shared with others.
#include <memory>

#include "Platform/Render/Mesh.h"
#include "Platform/Scene/GameObject.h"

namespace plat {

class MeshFilter final : public Component {
  PLAT_COMPONENT(MeshFilter, Component, "Platform.MeshFilter")

 public:
  MeshFilter() = default;
  // A clone shares the mesh until it asks for its own.
  MeshFilter(const MeshFilter& o) : Component(o), sharedMesh(o.sharedMesh) {}

  std::shared_ptr<Mesh> sharedMesh;
  std::shared_ptr<Mesh> mesh();

 private:
  bool ownCopy_ = false;
};

}  // namespace plat
