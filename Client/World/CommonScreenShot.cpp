// Common.ScreenShot: one render of a camera read back into a sprite.
#include <algorithm>
#include <cmath>

#include "Client/Toolkit/Images/Texture.h"
#include "Client/World/Common.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Render/RenderTexture.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/Image.h"

namespace Client {

std::shared_ptr<plat::RenderTexture> Common::rt;

std::shared_ptr<plat::Sprite> Common::ScreenShot(plat::Camera* camera, plat::Vector2 pos, plat::Vector2 wh, int) {
  // NaN and infinities become 0, and the clamp to ±1e9 keeps the cast inside int. The fraction is
  // cut toward zero, so 640.9 gives 640 and 0.5 gives 0, which the size test below refuses.
  const auto whole = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9f, 1e9f)) : 0; };
  const int w = whole(wh.x), h = whole(wh.y);
  // The product is taken in 64 bits so that two large sides cannot overflow int before the
  // comparison with the pixel limit.
  if (!camera || w <= 0 || h <= 0 || w > Texture::kMaxSide || h > Texture::kMaxSide ||
      static_cast<std::int64_t>(w) * h > Texture::kMaxPixels) {
    plat::Console::Error("Common.ScreenShot: no camera or a size out of range (" + std::to_string(w) + " x " +
                         std::to_string(h) + ")");
    return nullptr;
  }
  const plat::Rect r{static_cast<float>(whole(pos.x)), static_cast<float>(whole(pos.y)), static_cast<float>(w),
                     static_cast<float>(h)};
  rt = std::make_shared<plat::RenderTexture>(w, h, 32);
  camera->targetTexture = rt;
  plat::RenderTexture::Render(*camera);
  // The read below takes its pixels from the active target, so this has to come after the render
  // and before ReadPixels.
  plat::RenderTexture::SetActive(rt.get());

  auto texture = std::make_shared<Texture>(w, h, Texture::Format::RGB24, false);
  std::vector<std::uint8_t> rgba;
  int rw = 0, rh = 0;
  plat::RenderTexture::ReadPixels(r, rgba, rw, rh);
  std::span<std::uint8_t> out = texture->pixels();
  // Four bytes per pixel go to three and alpha is dropped: pixel 2 is read from bytes 8..10 and
  // written to 6..8.
  for (std::size_t i = 0, n = static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh); i < n; ++i)
    for (int c = 0; c < 3; ++c) out[i * 3 + static_cast<std::size_t>(c)] = rgba[i * 4 + static_cast<std::size_t>(c)];
  texture->Apply();

  const auto ms = static_cast<long long>(std::floor(static_cast<double>(plat::Time::fixedUnscaledTime()) * 1000.0));
  auto sprite = std::make_shared<plat::Sprite>("Screenshot_" + std::to_string(ms), plat::Rect{0, 0, wh.x, wh.y});
  sprite->pivot = {0, 0};
  sprite->texture = texture;

  // Camera and active target let go of the texture before it is released, so neither is left
  // pointing at a released one.
  camera->targetTexture = nullptr;
  plat::RenderTexture::SetActive(nullptr);
  rt->Release();
  rt.reset();
  return sprite;
}

}  // namespace Client
