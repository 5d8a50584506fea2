/*
 * Finds the mesh vertex closest to a world point by a linear scan in the transform's local space.
 * The vertex array and its weak mesh reference are static, so every caller shares one cached mesh.
 */
#include "Client/World/MathExtension.h"

#include "Platform/Render/MeshFilter.h"
#include "Platform/Scene/Transform.h"

namespace Client::Utils {

std::weak_ptr<plat::Mesh> MathExtension::s_mesh;
std::vector<plat::Vector3> MathExtension::s_vertices;

plat::Vector3 MathExtension::NearestVertexTo(plat::MeshFilter* filter, plat::Vector3 point) {
  return NearestVertexTo(filter->transform(), filter->sharedMesh, point);
}

plat::Vector3 MathExtension::NearestVertexTo(plat::Transform* transform, const std::shared_ptr<plat::Mesh>& mesh,
                                             plat::Vector3 point) {
  // Moving the one point into local space avoids transforming each vertex; the distances compared
  // are therefore local ones.
  const plat::Vector3 local = transform->InverseTransformPoint(point);
  // Keyed by the mesh itself: answering from another mesh than the one passed would be wrong.
  if (mesh && s_mesh.lock() != mesh) {
    // The weak reference does not keep the mesh alive; an expired one locks to null and the next
    // mesh refills the array.
    s_mesh = mesh;
    s_vertices = mesh->vertices;
  } else if (!mesh) {
    ClearMesh();
  }
  float best = 0.0f;
  const plat::Vector3* nearest = nullptr;
  for (const plat::Vector3& v : s_vertices) {
    const float d = (v - local).sqrMagnitude();
    if (!nearest || d < best) best = d, nearest = &v;
  }
  return nearest ? transform->TransformPoint(*nearest) : transform->position();
}

void MathExtension::ClearMesh() {
  s_mesh.reset();
  s_vertices.clear();
}

}  // namespace Client::Utils
