#include "Platform/Render/MeshFilter.h"

#include <algorithm>

namespace plat {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  Vector3 mn = vertices.front(), mx = vertices.front();
  for (const Vector3& v : vertices) {
    mn = Vector3(std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z));
    mx = Vector3(std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z));
  }
  bounds = Bounds::FromMinMax(mn, mx);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!ownCopy_) {
    sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    ownCopy_ = true;
  }
  return sharedMesh;
}

}  // namespace plat
