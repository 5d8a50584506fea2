#pragma once
// Off-screen render targets and the read-back of their pixels. Nothing is drawn here: rendering
// a camera into its target clears it to the camera's background colour, which is what a camera
// over an empty view shows. Pixels are 8-bit RGBA, rows from the bottom as the renderer keeps
// them. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Rect.h"
#include "Platform/Runtime/Object.h"

namespace plat {

class Camera;

class RenderTexture : public Object {
  PLAT_TYPE(RenderTexture, Object, "Platform.RenderTexture")

 public:
  // Sides are at least 1 pixel and at most kMaxSide.
  static constexpr int kMaxSide = 16384;
  RenderTexture(int width, int height, int depth = 24);
  ~RenderTexture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  std::span<std::uint8_t> pixels() { return pixels_; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  void Clear(Color c);
  // Gone textures and targets are never left active.
  bool released() const { return released_; }
  void Release();

  // The target ReadPixels reads; null for the screen.
  static RenderTexture* active();
  static void SetActive(RenderTexture* rt);

  // Renders `camera` once into its target texture (a RenderTexture), false when it has none.
  static bool Render(const Camera& camera);

  // Copies `source` (pixels of the active target, from its bottom-left) as RGBA rows from the
  // bottom into `out` (width x height x 4, resized). Pixels of the source outside the target
  // read as transparent black; false with nothing read when no target is active.
  static bool ReadPixels(const Rect& source, std::vector<std::uint8_t>& out, int& width, int& height);

 private:
  int width_, height_, depth_;
  bool released_ = false;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace plat
