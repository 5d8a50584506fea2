/*
 * Computes a mesh's bounds from its vertices and gives a filter its own mesh on demand.
 */
#include "Platform/Render/MeshFilter.h"

namespace plat {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  Vector3 mn = vertices.front(), mx = vertices.front();
  for (const Vector3& v : vertices) {
    mn = Vector3::Min(v, mn);
    mx = Vector3::Max(v, mx);
  }
  bounds = Bounds::FromMinMax(mn, mx);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!ownCopy_) {
    // sharedMesh itself now points at the copy; a null one becomes an empty mesh.
    sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    ownCopy_ = true;
  }
  return sharedMesh;
}

}  // namespace plat
