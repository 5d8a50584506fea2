#pragma once
// An image that draws only a closed four-point outline: the visible area on the mini-map. The
// corners are fractions of the rectangle from its lower left; each edge is a quad.
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/UI/Image.h"

namespace Client {

class MiniMapImage : public plat::Image {
  PLAT_COMPONENT(MiniMapImage, plat::Image, "Client.MiniMapImage")

 public:
  static void Reflect(plat::TypeBuilder<MiniMapImage>& t);
  MiniMapImage() = default;
  MiniMapImage(const MiniMapImage&) = default;

  float lineWidth = 0.5f;
  std::vector<plat::Vector2> pos;
  std::vector<plat::Vector2> uvs;

  void SetPos(std::vector<plat::Vector2> p);
  void SetUvs(std::vector<plat::Vector2> u);

 protected:
  // Empty unless there are four corners and four texture coordinates.
  void OnPopulateMesh(plat::VertexHelper& vh) override;
};

// An image whose quad is rotated, moved and seen through a fixed perspective (30 degrees, aspect
// 1, near 1, far 100), re-centred on the projected origin and then scaled.
class Image3D : public plat::Image {
  PLAT_COMPONENT(Image3D, plat::Image, "Client.Image3D")

 public:
  static void Reflect(plat::TypeBuilder<Image3D>& t);
  Image3D() = default;
  Image3D(const Image3D&) = default;

  plat::Vector3 pos{0, 0, 1};
  plat::Vector3 rotate{0, 0, 0};  // Euler angles in degrees
  plat::Vector3 scale{1, 1, 1};
  // Authored values the projection does not read.
  float fov = 60, aspect = 1, near = 1, far = 1000;

  // The projection the quad is seen through, rows as written.
  static const float kProjection[4][4];
  // Where a point of the image's plane lands.
  plat::Vector3 Project(plat::Vector3 p) const;

 protected:
  void OnPopulateMesh(plat::VertexHelper& vh) override;
};

}  // namespace Client
