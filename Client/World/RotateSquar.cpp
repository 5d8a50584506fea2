/*
 * Builds the corners of a footprint turned by 45 degrees and compares footprints through their
 * turned-back corners, where plain range checks suffice.
 */
#include "Client/World/RotateSquar.h"

namespace Client {

void RotateSquar::UpdateRect(plat::Vector2 p, plat::Vector2 size) {
  const float c = kTurn;
  const float A = size.y * 0.5f * c, B = size.x * 0.5f * c;
  // Inside relies on this order: turned back, corner 0 has the largest x and y, corner 1 the
  // largest x and smallest y, corner 2 the smallest of both.
  m_world_corners = {plat::Vector2(p.x + A - B, p.y + A + B), plat::Vector2(p.x + A + B, p.y + A - B),
                     plat::Vector2(p.x - A + B, p.y - A - B), plat::Vector2(p.x - A - B, p.y - A + B)};
  for (int i = 0; i < 4; ++i) {
    const plat::Vector2 w = m_world_corners[static_cast<std::size_t>(i)];
    m_local_corners[static_cast<std::size_t>(i)] = plat::Vector2(c * w.x + c * w.y, c * w.y - c * w.x);
  }
}

bool RotateSquar::IsOverlaps(const RotateSquar& r0, const RotateSquar& r1) {
  for (const plat::Vector2& p : r1.m_local_corners)
    if (r0.Inside(p)) return true;
  return false;
}

bool RotateSquar::Contains(const RotateSquar& other) const {
  for (const plat::Vector2& p : other.m_local_corners)
    if (!Inside(p)) return false;
  return true;
}

}  // namespace Client
