/*
 * Rewrites the meshes of two kinds of image. MiniMapImage discards the usual quad and builds one
 * thin quad for each side of a four-corner outline, scaled to the current rectangle. Image3D keeps
 * the vertices its base class makes and only moves them, sending each through Project.
 */
#include "Client/Toolkit/Images/MiniMapImage.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include "Platform/UI/RectTransform.h"

namespace Client {

using plat::Vector2;

void MiniMapImage::Reflect(plat::TypeBuilder<MiniMapImage>& t) {
  t.Field("lineWidth", &MiniMapImage::lineWidth);
  t.Method("SetPos", &MiniMapImage::SetPos).Method("SetUvs", &MiniMapImage::SetUvs);
}

// Setting the corners here also marks the vertices dirty, which a direct write to pos does not do.
void MiniMapImage::SetPos(std::vector<Vector2> p) {
  pos = std::move(p);
  SetVerticesDirty();
}

void MiniMapImage::SetUvs(std::vector<Vector2> u) {
  uvs = std::move(u);
  SetVerticesDirty();
}

void MiniMapImage::OnPopulateMesh(plat::VertexHelper& vh) {
  vh.Clear();
  plat::RectTransform* rt = rectTransform();
  if (!rt || pos.size() < 4 || uvs.size() < 4) return;
  const Vector2 size = rt->rect().size();
  // Turns fractions into offsets from the rectangle's middle: in a 200 by 100 rectangle, (1, 0)
  // becomes (100, -50).
  auto local = [&](Vector2 c) { return Vector2{c.x * size.x - size.x / 2, c.y * size.y - size.y / 2}; };
  const plat::Color32 col = color;
  for (int i = 0; i < 4; ++i) {
    // The remainder joins the last corner back to the first and so closes the outline.
    const Vector2 s = local(pos[i]), e = local(pos[(i + 1) % 4]);
    const Vector2 d = e - s;
    const float len = d.magnitude();
    if (!(len > 0) || !std::isfinite(len)) continue;  // coinciding corners: no direction, no edge
    // Scales the edge vector to half the line width. For an edge of (10, 0) and a width of 0.5, k
    // is 0.025 and the offset below is (0, 0.25), which makes the quad 0.5 high.
    const float k = lineWidth / 2 / len;
    // Both components swapped, as the outline has always been drawn: perpendicular for the
    // horizontal and vertical edges of the view, narrower on diagonals.
    const Vector2 o{d.y * k, d.x * k};
    const Vector2 pts[4] = {s + o, e + o, e - o, s - o};
    plat::UIVertex quad[4];
    for (int j = 0; j < 4; ++j) {
      quad[j].position = {pts[j].x, pts[j].y, 0};
      quad[j].color = col;
      quad[j].uv0 = {uvs[j].x, uvs[j].y, 0, 0};
    }
    vh.AddUIVertexQuad(quad);
  }
}

namespace {

// f = 1 / tan(15 degrees).
constexpr float kF = 3.7320508075688772f;

// Swaps the indexes while copying, because the table is written by rows and glm stores columns.
glm::mat4 ProjectionMatrix() {
  glm::mat4 m(0.0f);  // column-major: m[column][row]
  const float (&p)[4][4] = Image3D::kProjection;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[c][r] = p[r][c];
  return m;
}

}  // namespace

// With near 1 and far 100 the third row holds -(far + near) / (far - near) and -2 * far * near /
// (far - near). The last row puts minus z into w for the perspective division.
const float Image3D::kProjection[4][4] = {
    {kF, 0, 0, 0}, {0, kF, 0, 0}, {0, 0, -101.0f / 99.0f, -200.0f / 99.0f}, {0, 0, -1, 0}};

void Image3D::Reflect(plat::TypeBuilder<Image3D>& t) {
  t.Field("pos", &Image3D::pos)
      .Field("rotate", &Image3D::rotate)
      .Field("scale", &Image3D::scale)
      .Field("fov", &Image3D::fov)
      .Field("aspect", &Image3D::aspect)
      .Field("near", &Image3D::near)
      .Field("far", &Image3D::far);
}

// The matrix turns the point first, then moves it by pos, then projects it. The origin takes the
// same path and is subtracted before scaling, so scale works around the image's own centre point.
// The divisor is minus the moved point's z, so that z must not be 0.
plat::Vector3 Image3D::Project(plat::Vector3 p) const {
  // Euler angles apply about z, then x, then y.
  const glm::mat4 r = glm::eulerAngleYXZ(glm::radians(rotate.y), glm::radians(rotate.x), glm::radians(rotate.z));
  const glm::mat4 m = ProjectionMatrix() * glm::translate(glm::mat4(1.0f), glm::vec3(pos.x, pos.y, pos.z)) * r;
  auto apply = [&](glm::vec3 v) {
    const glm::vec4 h = m * glm::vec4(v, 1.0f);
    return glm::vec3(h) / h.w;
  };
  const glm::vec3 c = apply(glm::vec3(0.0f));
  const glm::vec3 q = (apply(glm::vec3(p.x, p.y, p.z)) - c) * glm::vec3(scale.x, scale.y, scale.z);
  return {q.x, q.y, q.z};
}

void Image3D::OnPopulateMesh(plat::VertexHelper& vh) {
  Image::OnPopulateMesh(vh);
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    // Read, changed and written back whole, so that colour and texture coordinates stay as the
    // base class set them.
    plat::UIVertex v;
    vh.PopulateUIVertex(v, i);
    v.position = Project(v.position);
    vh.SetUIVertex(v, i);
  }
}

}  // namespace Client
