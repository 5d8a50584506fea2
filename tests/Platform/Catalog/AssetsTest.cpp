/*
 * Checks the SHA-256 helpers against known digests and the PNG decoder against generated images.
 * MakePng builds those images with libpng and is also used by tests in other files through
 * CatalogFixture.h, so it stays outside the unnamed namespace.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "CatalogFixture.h"
#include "Platform/Catalog/PngTexture.h"

namespace cattest {

std::string MakePng(int w, int h) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < px.size() / 4; ++i) {
    // The casts wrap modulo 256, so pixels stay distinguishable by their red byte only in images
    // of up to 256 pixels.
    px[4 * i] = std::uint8_t(i);
    px[4 * i + 1] = std::uint8_t(2 * i);
    px[4 * i + 2] = std::uint8_t(3 * i);
    px[4 * i + 3] = 255;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(w);
  img.height = png_uint_32(h);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed. The second call writes the image and
  // sets size to the bytes used, which out is then cut to.
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr));
  out.resize(size);
  return out;
}

namespace {

TEST(Sha256, KnownVectors) {
  EXPECT_EQ(plat::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(plat::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  testsupport::TempDir d;
  std::string big(200000, 'x');
  testsupport::WriteFile(d / "f", big);
  EXPECT_EQ(plat::Sha256HexOfFile(d / "f"), plat::Sha256Hex(big));
  EXPECT_THROW(plat::Sha256HexOfFile(d / "missing"), std::runtime_error);
}

TEST(PngTexture, DecodesPngToRgbaRowsFromTheBottom) {
  const auto t = plat::DecodePngTexture(MakePng(3, 2));
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->format(), plat::TextureFormat::RGBA32);
  const auto px = t->GetRawTextureData();
  // 3 x 2 pixels of 4 bytes make 24; stopping here on a mismatch keeps the indexing below in
  // range.
  ASSERT_EQ(px.size(), 24u);
  // Pixel 4 of the image (second row from the top, second column) is texel 1 of the bottom row.
  EXPECT_EQ(px[1 * 4 + 0], 4);
  EXPECT_EQ(px[1 * 4 + 1], 8);
  EXPECT_EQ(px[1 * 4 + 2], 12);
  EXPECT_EQ(px[1 * 4 + 3], 255);
  EXPECT_EQ(px[(3 + 1) * 4 + 0], 1);  // pixel 1: top row, second column
}

TEST(PngTexture, DamagedDataIsAnErrorNotACrash) {
  std::string png = MakePng(8, 8);
  EXPECT_THROW(plat::DecodePngTexture("not a png"), std::runtime_error);
  // Half the file still begins with the PNG signature, so this failure comes later in decoding
  // than the one above.
  EXPECT_THROW(plat::DecodePngTexture(png.substr(0, png.size() / 2)), std::runtime_error);
  EXPECT_THROW(plat::DecodePngTexture(""), std::runtime_error);
}

}  // namespace
}  // namespace cattest
