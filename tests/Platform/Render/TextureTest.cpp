// Texels, their 8-bit rounding and bounds, uploads, and the property block a renderer copies.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Render/Material.h"
#include "Platform/Render/Texture.h"
#include "Platform/Scene/Engine.h"

namespace {

// Alpha8 keeps one byte per texel, so 4 by 3 gives 12 bytes, and reading a texel gives white with
// the stored alpha. Writes outside are dropped and reads outside give clear.
TEST(Texture, AlphaTexelsRoundAndStayInside) {
  plat::Texture t(4, 3, plat::TextureFormat::Alpha8, false);
  EXPECT_EQ(t.GetRawTextureData().size(), 12u);
  t.SetPixel(1, 2, plat::Color(0, 0, 0, 0.5f));  // 127.5 rounds to even: 128
  EXPECT_EQ(t.GetAlpha8(1, 2), 128);
  EXPECT_EQ(t.GetPixel(1, 2), plat::Color(1, 1, 1, 128 / 255.0f));
  t.SetPixel(0, 0, plat::Color(1, 1, 1, 7.0f));  // clamped
  EXPECT_EQ(t.GetAlpha8(0, 0), 255);
  t.SetPixel(4, 0, plat::Color(1, 1, 1, 1));  // outside: ignored
  t.SetPixel(-1, 0, plat::Color(1, 1, 1, 1));
  EXPECT_EQ(t.GetPixel(9, 9), plat::Color::clear);
  t.FillRect(2, 1, 5, 5, plat::Color(1, 1, 1, 0.25f));  // clipped to (2..3, 1..2)
  // 0.25 * 255 is 63.75, which rounds to 64; the texel at (1, 1) lies just left of the filled area
  // and stays 0.
  EXPECT_EQ(t.GetAlpha8(3, 2), 64);
  EXPECT_EQ(t.GetAlpha8(2, 1), 64);
  EXPECT_EQ(t.GetAlpha8(1, 1), 0);
  EXPECT_EQ(t.uploadCount(), 0);
  // Only Apply counts as an upload, and it counts even when nothing changed since the last one.
  t.Apply();
  t.Apply();
  EXPECT_EQ(t.uploadCount(), 2);
  plat::Texture rgba(2, 2, plat::TextureFormat::RGBA32);
  rgba.SetPixel(1, 1, plat::Color(1, 0, 0.5f, 0.25f));
  EXPECT_EQ(plat::Color32(rgba.GetPixel(1, 1)).b, 128);
  EXPECT_EQ(rgba.GetAlpha8(1, 1), 64);
  // A side of zero and a side just above the maximum are both refused at construction.
  EXPECT_THROW(plat::Texture(0, 4), std::invalid_argument);
  EXPECT_THROW(plat::Texture(plat::Texture::kMaxSide + 1, 4), std::invalid_argument);
}

TEST(MaterialPropertyBlock, CopiedIntoTheRendererWithoutAnInstance) {
  plat::PlayerLoop::Reset();
  plat::GameObject* go = plat::GameObject::Create("R");
  auto* r = go->AddComponent<plat::MeshRenderer>();
  auto shared = std::make_shared<plat::Material>();
  r->sharedMaterial = shared;
  plat::MaterialPropertyBlock b;
  b.SetColor("_Color", plat::Color(1, 0, 0, 1));
  r->SetPropertyBlock(b);
  b.SetColor("_Color", plat::Color(0, 1, 0, 1));  // not seen until set again
  const plat::MaterialPropertyBlock& out = r->GetPropertyBlock();
  EXPECT_EQ(out.GetColor("_Color"), plat::Color(1, 0, 0, 1));
  // The entry exists as a color, so asking for a float of that name finds nothing.
  EXPECT_FALSE(out.GetFloat("_Color").has_value());
  // Has to be checked before material() is called below, because that call replaces sharedMaterial
  // with an instance.
  EXPECT_EQ(r->sharedMaterial, shared);
  // Textures are shared by an instance.
  auto tex = std::make_shared<plat::Texture>(2, 2, plat::TextureFormat::Alpha8);
  shared->SetTexture("_MaskTex", tex);
  // The instance holds the same texture pointer, so texels changed through one material show in
  // the other.
  EXPECT_EQ(r->material()->GetTexture("_MaskTex"), tex);
  EXPECT_EQ(r->material()->GetTexture("_Other"), nullptr);
  plat::PlayerLoop::Reset();
}

}  // namespace
