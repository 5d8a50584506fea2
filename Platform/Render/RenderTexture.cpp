/*
 * Keeps the pixels of render targets in memory and copies rectangles out of the active one. The
 * active target is a single raw pointer shared by the whole process: SetActive sets it, and
 * Release and the destructor clear it, so ReadPixels never follows a target that is gone.
 */
#include "Platform/Render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "Platform/Physics/Camera.h"

namespace plat {

namespace {
RenderTexture* g_active = nullptr;

// Rounds to nearest: 0.5 becomes 127.5 and is stored as 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
int Side(int v) { return std::clamp(v, 1, RenderTexture::kMaxSide); }
}  // namespace

// pixels_ is declared after the sides, so it is sized from the clamped values: 100 x 0 becomes 100
// x 1, which is 400 bytes.
RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(Side(width)), height_(Side(height)), depth_(depth),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

RenderTexture::~RenderTexture() {
  if (g_active == this) g_active = nullptr;
}

void RenderTexture::Clear(Color c) {
  const std::uint8_t px[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
}

void RenderTexture::Release() {
  released_ = true;
  if (g_active == this) g_active = nullptr;
  // Swapping with an empty vector frees the storage, which clear() would keep.
  std::vector<std::uint8_t>().swap(pixels_);
}

RenderTexture* RenderTexture::active() { return g_active; }
void RenderTexture::SetActive(RenderTexture* rt) { g_active = (rt && !rt->released_) ? rt : nullptr; }

bool RenderTexture::Render(const Camera& camera) {
  auto* rt = dynamic_cast<RenderTexture*>(camera.targetTexture.get());
  if (!rt || rt->released_) return false;
  rt->Clear(camera.backgroundColor);
  return true;
}

bool RenderTexture::ReadPixels(const Rect& source, std::vector<std::uint8_t>& out, int& width, int& height) {
  const RenderTexture* rt = g_active;
  if (!rt) return false;
  // The clamp comes before the cast because converting a float beyond int's range is undefined.
  const auto whole = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9f, 1e9f)) : 0; };
  width = std::clamp(whole(source.width), 0, kMaxSide);
  height = std::clamp(whole(source.height), 0, kMaxSide);
  const int x0 = whole(source.x), y0 = whole(source.y);
  out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (int y = 0; y < height; ++y) {
    const long long sy = static_cast<long long>(y0) + y;
    if (sy < 0 || sy >= rt->height_) continue;
    // The run of this row that lies inside the target.
    const long long from = std::max<long long>(0, -static_cast<long long>(x0));
    // With x0 = -2, width = 5 and a target 10 wide, from is 2 and to is 5: target columns 0 to 2
    // land in output columns 2 to 4.
    const long long to = std::min<long long>(width, static_cast<long long>(rt->width_) - x0);
    if (from >= to) continue;
    const std::size_t src = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(rt->width_) +
                             static_cast<std::size_t>(x0 + from)) * 4;
    const std::size_t dst = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(from)) * 4;
    std::copy_n(rt->pixels_.begin() + static_cast<std::ptrdiff_t>(src), static_cast<std::size_t>(to - from) * 4,
                out.begin() + static_cast<std::ptrdiff_t>(dst));
  }
  return true;
}

}  // namespace plat
