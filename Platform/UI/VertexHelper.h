#pragma once
// The mesh a graphic generates: vertices and triangles in the graphic's own space. Nothing is
// drawn; the mesh is kept so layout and effects can be checked exactly.
#include <cstdint>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Math/Vector4.h"

namespace plat {

struct UIVertex {
  Vector3 position;
  Vector3 normal{0.0f, 0.0f, -1.0f};
  Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0, uv1;
};

class VertexHelper {
 public:
  void Clear() {
    verts_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    verts_.push_back(v);
  }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
  }
  // Four vertices and the two triangles (0,1,2), (2,3,0) over them.
  void AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const int start = currentVertCount();
    for (const UIVertex& v : quad) verts_.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
  }
  void PopulateUIVertex(UIVertex& v, int i) const { v = verts_[static_cast<std::size_t>(i)]; }
  void SetUIVertex(const UIVertex& v, int i) { verts_[static_cast<std::size_t>(i)] = v; }

  // The triangles' vertices, three per triangle in index order (six per quad), into `out`.
  void GetUIVertexStream(std::vector<UIVertex>& out) const {
    out.clear();
    out.reserve(indices_.size());
    for (int i : indices_) out.push_back(verts_[static_cast<std::size_t>(i)]);
  }
  // Adds the vertices as they stand, every three a triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    const int start = currentVertCount();
    verts_.insert(verts_.end(), stream.begin(), stream.end());
    for (int i = 0; i + 2 < static_cast<int>(stream.size()); i += 3) AddTriangle(start + i, start + i + 1, start + i + 2);
  }

  const std::vector<UIVertex>& vertices() const { return verts_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

}  // namespace plat
