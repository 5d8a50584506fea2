/*
 * Provides float and integer rectangles stored as a corner plus a size, with the far edges
 * computed on demand. Because only the size is stored, moving a min edge has to rewrite two
 * fields, while moving a max edge rewrites one. The two types treat a negative size differently:
 * the float one keeps its edges swapped until it is uninverted, while the integer one sorts them
 * on each read. An integer rectangle converts implicitly to a float one with its fields unchanged.
 */
#pragma once
// Axis-aligned 2-D rectangles. Rect: (x, y) is the min corner and xMax = x + width, so a negative
// size makes an inverted rect that contains nothing unless allowInverse is passed. RectInt reads its
// edges as min/max of both ends. Contains is half-open: [xMin, xMax) x [yMin, yMax).
#include "Platform/Math/Vector3.h"

namespace plat {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMin() const { return y; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  // Move one edge, keeping the opposite one.
  constexpr void SetXMin(float v) {
    // The far edge is derived from x, so it must be saved before x changes. With x = 2 and width =
    // 5, SetXMin(4) gives x = 4 and width = 3.
    float m = x + width;
    x = v;
    width = m - v;
  }
  constexpr void SetYMin(float v) {
    float m = y + height;
    y = v;
    height = m - v;
  }
  // A value below x leaves a negative width: x = 4 and v = 1 give -3.
  constexpr void SetXMax(float v) { width = v - x; }
  constexpr void SetYMax(float v) { height = v - y; }
  constexpr void SetCenter(const Vector2& c) {
    x = c.x - width / 2.0f;
    y = c.y - height / 2.0f;
  }

  constexpr bool Contains(const Vector2& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  constexpr bool Contains(const Vector3& p) const { return Contains(Vector2{p.x, p.y}); }
  constexpr bool Contains(const Vector2& p, bool allowInverse) const {
    return allowInverse ? Uninverted().Contains(p) : Contains(p);
  }
  // Open intersection: rectangles that only share an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  constexpr bool Overlaps(const Rect& o, bool allowInverse) const {
    // Both sides are uninverted, since either one may have swapped edges.
    return allowInverse ? Uninverted().Overlaps(o.Uninverted()) : Overlaps(o);
  }
  // The same area with a non-negative size.
  constexpr Rect Uninverted() const {
    // For x = 5 and width = -3 the edges are 5 and 2, so the result has x = 2 and width = 3.
    return MinMaxRect(Mathf::Min(x, x + width), Mathf::Min(y, y + height), Mathf::Max(x, x + width),
                      Mathf::Max(y, y + height));
  }
  // (0,0) -> min corner, (1,1) -> max corner.
  constexpr Vector2 NormalizedToPoint(const Vector2& n) const {
    // Coordinates outside 0..1 extrapolate past the edges: with x = 2 and width = 4, n.x = 1.5
    // maps to 8.
    return {Mathf::LerpUnclamped(x, x + width, n.x), Mathf::LerpUnclamped(y, y + height, n.y)};
  }
  constexpr Vector2 PointToNormalized(const Vector2& p) const {
    return {Mathf::InverseLerp(x, x + width, p.x), Mathf::InverseLerp(y, y + height, p.y)};
  }
};

// Compares the stored fields exactly, so an inverted rectangle differs from its uninverted form
// although both cover the same area.
constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;

  constexpr RectInt() = default;
  constexpr RectInt(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}
  constexpr RectInt(const Vector2Int& position, const Vector2Int& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  // Sorting both ends lets the size be negative: x = 5 and width = -3 give xMin 2 and xMax 5.
  constexpr int xMin() const { return Mathf::Min(x, x + width); }
  constexpr int xMax() const { return Mathf::Max(x, x + width); }
  constexpr int yMin() const { return Mathf::Min(y, y + height); }
  constexpr int yMax() const { return Mathf::Max(y, y + height); }
  // This is the stored corner, which differs from min() when a size is negative.
  constexpr Vector2Int position() const { return {x, y}; }
  constexpr Vector2Int size() const { return {width, height}; }
  constexpr Vector2 center() const {
    // Halving in float keeps the half cell: x = 0 and width = 3 give 1.5.
    return {static_cast<float>(x) + static_cast<float>(width) / 2.0f,
            static_cast<float>(y) + static_cast<float>(height) / 2.0f};
  }
  constexpr Vector2Int min() const { return {xMin(), yMin()}; }
  constexpr Vector2Int max() const { return {xMax(), yMax()}; }

  constexpr bool Contains(const Vector2Int& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  constexpr bool Overlaps(const RectInt& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // Shrinks this rectangle to lie inside `bounds` (zero size when they do not meet).
  constexpr void ClampToBounds(const RectInt& bounds) {
    // All four edges are read before the assignment below overwrites them. Edges 0..3 against
    // bounds 5..9 both clamp to 5, giving width 0; an axis that does meet the bounds keeps its
    // overlap. The result never has a negative size.
    int x0 = Mathf::Clamp(xMin(), bounds.xMin(), bounds.xMax());
    int y0 = Mathf::Clamp(yMin(), bounds.yMin(), bounds.yMax());
    int x1 = Mathf::Clamp(xMax(), bounds.xMin(), bounds.xMax());
    int y1 = Mathf::Clamp(yMax(), bounds.yMin(), bounds.yMax());
    *this = {x0, y0, x1 - x0, y1 - y0};
  }
  // The sign of the size survives, so a negative-size rectangle that contains cells here becomes
  // an inverted Rect that contains nothing by default.
  constexpr operator Rect() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
  }
};

constexpr bool operator==(const RectInt& a, const RectInt& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace plat
