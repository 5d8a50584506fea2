#pragma once
// Mesh data: vertices, triangle indices, texture coordinates and colours, with bounds that
// RecalculateBounds recomputes. Nothing is drawn; meshes are shared by pointer, and the pointer
// is their identity.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Math/Bounds.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

namespace plat {

struct Mesh {
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  Bounds bounds;

  // The box around the vertices; an empty box at the origin without any.
  void RecalculateBounds();
  void Clear() {
    vertices.clear(), triangles.clear(), uv.clear(), colors.clear();
    bounds = Bounds();
  }
};

}  // namespace plat
