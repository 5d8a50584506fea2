// A camera rendered into its target, and pixels read back from the active target, clipped to it.
#include <gtest/gtest.h>

#include "Platform/Physics/Camera.h"
#include "Platform/Render/RenderTexture.h"
#include "Platform/Scene/Engine.h"

namespace {

using plat::RenderTexture;

TEST(RenderTexture, ACameraClearsItsTargetAndReadBackIsClipped) {
  plat::PlayerLoop::Reset();
  auto* cam = plat::GameObject::Create("Cam")->AddComponent<plat::Camera>();
  cam->backgroundColor = {0, 0, 1, 1};
  EXPECT_FALSE(RenderTexture::Render(*cam));  // no target
  auto rt = std::make_shared<RenderTexture>(4, 3, 24);
  cam->targetTexture = rt;
  ASSERT_TRUE(RenderTexture::Render(*cam));
  // Mark pixel (x, y) with its own coordinates to see where reads come from.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      auto* p = &rt->pixels()[static_cast<std::size_t>(y * 4 + x) * 4];
      EXPECT_EQ(p[2], 255);
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y);
    }
  std::vector<std::uint8_t> out;
  int w = 0, h = 0;
  EXPECT_FALSE(RenderTexture::ReadPixels({0, 0, 2, 2}, out, w, h));  // nothing active
  RenderTexture::SetActive(rt.get());
  ASSERT_TRUE(RenderTexture::ReadPixels({3, 2, 3, 2}, out, w, h));  // hangs over the top right
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  ASSERT_EQ(out.size(), 24u);
  const std::uint8_t inside[4] = {3, 2, 255, 255};
  EXPECT_TRUE(std::equal(inside, inside + 4, out.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + 4, out.end(), [](std::uint8_t b) { return b == 0; }));
  ASSERT_TRUE(RenderTexture::ReadPixels({-1, 1, 2, 1}, out, w, h));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 255, 255}));
  ASSERT_TRUE(RenderTexture::ReadPixels({0, 0, std::nanf(""), -5}, out, w, h));
  EXPECT_EQ(w * h, 0);
  rt->Release();
  EXPECT_EQ(RenderTexture::active(), nullptr);
  EXPECT_FALSE(RenderTexture::Render(*cam));
  plat::PlayerLoop::Reset();
}

}  // namespace
