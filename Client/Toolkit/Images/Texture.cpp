/*
 * Holds an image as tightly packed 8-bit rows and converts it from and to PNG and JPEG through
 * libpng and libjpeg-turbo. Rows are kept bottom first, so each decoder and encoder call asks for
 * the flipped order instead of turning the image afterwards. Decoding works on local variables and
 * changes the texture only at the end. Once Apply has made a texture unreadable, pixel access by
 * coordinate and encoding throw until LoadImage succeeds again.
 */
#include "Client/Toolkit/Images/Texture.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Client {

namespace {

bool IsPng(std::span<const std::uint8_t> d) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return d.size() >= 8 && std::equal(sig, sig + 8, d.begin());
}
bool IsJpeg(std::span<const std::uint8_t> d) { return d.size() >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff; }

// Each side is tested before the product, so the product is formed only from small values.
// 16384x4096 is exactly the largest area; 16384x16384 passes the side limit but not the area
// limit.
bool SizeAllowed(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && w <= Texture::kMaxSide && h <= Texture::kMaxSide && w * h <= Texture::kMaxPixels;
}
std::string SizeError(std::int64_t w, std::int64_t h) {
  return "an image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is out of range";
}

using TjHandle = std::unique_ptr<void, int (*)(tjhandle)>;

}  // namespace

void Texture::Reflect(plat::TypeBuilder<Texture>& t) {
  t.Property("width", &Texture::width).Property("height", &Texture::height);
  t.Method("Apply", &Texture::Apply);
}

// Starts with all bytes 0, which is black, and fully transparent in RGBA32. Throws
// std::invalid_argument for a size that SizeAllowed refuses, before the pixels are allocated.
Texture::Texture(int width, int height, Format format, bool mipChain)
    : width_(width), height_(height), format_(format), mipChain_(mipChain) {
  if (!SizeAllowed(width, height)) throw std::invalid_argument(SizeError(width, height));
  pixels_.assign(static_cast<std::size_t>(width) * height * channels(), 0);
}

void Texture::CheckReadable() const {
  if (!readable_) throw std::runtime_error("the texture is not readable");
}

// The readable check comes first, because an unreadable texture still has its width and height but
// no pixels to index.
plat::Color32 Texture::GetPixel32(int x, int y) const {
  CheckReadable();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the texture");
  // The format's value is also its bytes per pixel. In an RGB24 texture 4 wide, pixel (1, 2)
  // starts at byte (2 * 4 + 1) * 3 = 27.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels()];
  return {p[0], p[1], p[2], format_ == Format::RGBA32 ? p[3] : std::uint8_t{255}};
}

void Texture::SetPixel32(int x, int y, plat::Color32 c) {
  CheckReadable();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the texture");
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels()];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  if (format_ == Format::RGBA32) p[3] = c.a;
}

// Counts every call, with or without changed pixels. With makeNoLongerReadable it also empties the
// pixels, so spans taken from pixels() earlier must not be used any more.
void Texture::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
  ++applied_;
  if (makeNoLongerReadable) {
    readable_ = false;
    pixels_ = {};
  }
}

// The leading bytes of the data choose the decoder; a file name plays no part. The texture's own
// mip chain flag is kept.
bool Texture::LoadImage(std::span<const std::uint8_t> data, bool markNonReadable, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::vector<std::uint8_t> out;
  int w = 0, h = 0;
  Format f;
  if (IsPng(data)) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size()))
      return fail(std::string("not a readable PNG: ") + img.message);
    if (!SizeAllowed(img.width, img.height)) {
      // This exit has to free the reader itself. libpng does so when beginning fails, and in
      // png_image_finish_read whether that succeeds or not.
      png_image_free(&img);
      return fail(SizeError(img.width, img.height));
    }
    img.format = PNG_FORMAT_RGBA;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    out.resize(PNG_IMAGE_SIZE(img));
    // A negative stride writes the bottom row first.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(img));
    if (!png_image_finish_read(&img, nullptr, out.data(), stride, nullptr))
      return fail(std::string("PNG data is damaged: ") + img.message);
    f = Format::RGBA32;
  } else if (IsJpeg(data)) {
    TjHandle tj(tjInitDecompress(), tjDestroy);
    if (!tj) return fail("cannot start the JPEG decoder");
    int sub = 0, space = 0;
    if (tjDecompressHeader3(tj.get(), data.data(), static_cast<unsigned long>(data.size()), &w, &h, &sub, &space) != 0)
      return fail(std::string("not a readable JPEG: ") + tjGetErrorStr2(tj.get()));
    if (!SizeAllowed(w, h)) return fail(SizeError(w, h));
    out.resize(static_cast<std::size_t>(w) * h * 3);
    // The pitch of 0 means rows without padding, matching the size of out. Stopping on warnings
    // makes a truncated file fail, where the decoder would otherwise fill in the rest and carry
    // on.
    if (tjDecompress2(tj.get(), data.data(), static_cast<unsigned long>(data.size()), out.data(), w, 0, h, TJPF_RGB,
                      TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0)
      return fail(std::string("JPEG data is damaged: ") + tjGetErrorStr2(tj.get()));
    f = Format::RGB24;
  } else {
    return fail("not a PNG or JPEG image");
  }
  // Nothing can fail from decoding after this point, so size, format and pixels change together.
  width_ = w;
  height_ = h;
  format_ = f;
  pixels_ = std::move(out);
  readable_ = true;
  if (markNonReadable) Apply(mipChain_, true);
  return true;
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
  CheckReadable();
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width_);
  img.height = static_cast<png_uint_32>(height_);
  img.format = format_ == Format::RGBA32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(img));
  png_alloc_size_t size = 0;
  // The first call has no buffer and only reports the size needed; the second one writes.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels_.data(), stride, nullptr))
    throw std::runtime_error(std::string("cannot write PNG: ") + img.message);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels_.data(), stride, nullptr))
    throw std::runtime_error(std::string("cannot write PNG: ") + img.message);
  // The second call sets size to the bytes it wrote, so the vector is cut to that.
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> Texture::EncodeToJPG(int quality) const {
  CheckReadable();
  TjHandle tj(tjInitCompress(), tjDestroy);
  if (!tj) throw std::runtime_error("cannot start the JPEG encoder");
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  const int pf = format_ == Format::RGBA32 ? TJPF_RGBA : TJPF_RGB;
  // With a null buf the library allocates the output, so it has to go back through tjFree on both
  // paths, after the bytes have been copied. A quality outside 1 to 100 is clamped: 0 becomes 1.
  // JPEG stores no alpha.
  if (tjCompress2(tj.get(), pixels_.data(), width_, 0, height_, pf, &buf, &size, TJSAMP_420,
                  std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP) != 0) {
    tjFree(buf);
    throw std::runtime_error(std::string("cannot write JPEG: ") + tjGetErrorStr2(tj.get()));
  }
  std::vector<std::uint8_t> out(buf, buf + size);
  tjFree(buf);
  return out;
}

}  // namespace Client
