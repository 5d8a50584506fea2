#pragma once
// A ground footprint turned by 45 degrees: a rectangle centred on a ground point (world x, z),
// kept as its world corners and as the same corners turned back, where it is an axis-aligned box.
#include <array>

#include "Platform/Math/Vector2.h"

namespace Client {

class RotateSquar {
 public:
  // Not sin 45 (0.70711): the footprints of the content were made with this value.
  static constexpr float kTurn = 0.70721f;

  RotateSquar(plat::Vector2 pos = {0, 0}, plat::Vector2 size = {1, 1}) { UpdateRect(pos, size); }
  void UpdateRect(plat::Vector2 pos, plat::Vector2 size);
  // Some corner of either inside the other's box (bounds included); two footprints crossing in a
  // "+" without a corner inside do not overlap.
  bool Overlaps(const RotateSquar& other) const { return IsOverlaps(*this, other) || IsOverlaps(other, *this); }
  static bool IsOverlaps(const RotateSquar& r0, const RotateSquar& r1);
  bool Contains(const RotateSquar& other) const;

  std::array<plat::Vector2, 4> m_world_corners;
  std::array<plat::Vector2, 4> m_local_corners;

 private:
  bool Inside(plat::Vector2 p) const {
    return m_local_corners[2].x <= p.x && p.x <= m_local_corners[1].x && m_local_corners[2].y <= p.y &&
           p.y <= m_local_corners[0].y;
  }
};

}  // namespace Client
