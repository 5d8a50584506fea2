#pragma once
// Range tests and the nearest vertex of a mesh, for the script side.
#include <memory>
#include <vector>

#include "Platform/Math/Vector3.h"

namespace plat {
struct Mesh;
class MeshFilter;
class Transform;
}  // namespace plat

namespace Client::Utils {

class MathExtension {
 public:
  static bool IsInsideRange(int source, int min, int max) { return min <= source && source <= max; }
  static bool GetInsideRange(float source, float min, float max) { return min <= source && source <= max; }
  // The vertex of the filter's mesh nearest to `point`, in world space.
  static plat::Vector3 NearestVertexTo(plat::MeshFilter* filter, plat::Vector3 point);
  // The core form: the vertex array of the last mesh asked about is kept for the next call with
  // the same mesh (a different mesh replaces it). Without vertices, the transform's position; the
  // first of equal distances wins.
  static plat::Vector3 NearestVertexTo(plat::Transform* transform, const std::shared_ptr<plat::Mesh>& mesh,
                                       plat::Vector3 point);
  static void ClearMesh();

 private:
  static std::weak_ptr<plat::Mesh> s_mesh;
  static std::vector<plat::Vector3> s_vertices;
};

}  // namespace Client::Utils
