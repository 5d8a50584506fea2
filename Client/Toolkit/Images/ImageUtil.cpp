/*
 * Moves images between files and textures and makes mirrored or smaller copies of them. The file
 * helpers throw on failure, and the public file functions catch, log and turn that into null or
 * false, so no std::exception leaves them. Flip and Compress work on the raw pixel rows and give a
 * new texture, leaving their source as it was. CompressFromPath chains the steps: read, decode,
 * reduce, encode and write.
 */
#include "Client/Toolkit/Images/ImageUtil.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Platform/Base/Console.h"

namespace Client {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

// Creates the missing parent directories first, since opening a stream does not. A bare file name
// has an empty parent path and skips that step. An existing file is overwritten.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const fs::path dir = fs::path(path).parent_path();
  if (!dir.empty() && !fs::exists(dir)) fs::create_directories(dir);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void LogFailure(const char* what, const std::exception& e) {
  plat::Console::Error(std::string("ImageUtil.") + what + ": " + e.what());
}

}  // namespace

void ImageUtil::Reflect(plat::TypeBuilder<ImageUtil>& t) {
  t.Static("ReadFromFile", &ImageUtil::ReadFromFile)
      .Static("SaveImageFile", &ImageUtil::SaveImageFile)
      .Static("Flip", &ImageUtil::Flip)
      .Static("Compress", &ImageUtil::Compress)
      .Static("CompressFromPath", &ImageUtil::CompressFromPath);
}

bool ImageUtil::IsJpegPath(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes outside ASCII.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".jpg" || ext == ".jpeg";
}

// A file that does not decode gives none, not the blank placeholder texture.
std::shared_ptr<Texture> ImageUtil::ReadFromFile(const std::string& path, bool unreadable) {
  try {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    auto tex = std::make_shared<Texture>(2, 2);
    std::string why;
    // LoadImage replaces the 2x2 size and the format given above with those of the file.
    if (!tex->LoadImage(bytes, unreadable, &why)) throw std::runtime_error(path + ": " + why);
    // With unreadable set, LoadImage has already called Apply itself, so the new texture is
    // applied once either way.
    if (!unreadable) tex->Apply();
    return tex;
  } catch (const std::exception& e) {
    LogFailure("ReadFromFile", e);
    return nullptr;
  }
}

bool ImageUtil::SaveImageFile(const std::string& path, const std::shared_ptr<Texture>& target) {
  if (path.empty() || !target) return false;
  try {
    // Any extension other than the two JPEG ones gives PNG data, also when the path has none.
    WriteBytes(path, IsJpegPath(path) ? target->EncodeToJPG() : target->EncodeToPNG());
    return true;
  } catch (const std::exception& e) {
    LogFailure("SaveImageFile", e);
    return false;
  }
}

// Builds the result row by row: mirrorY picks which source row is read, mirrorX whether its pixels
// are taken from the right end. A null texture comes back as null.
std::shared_ptr<Texture> ImageUtil::Flip(const std::shared_ptr<Texture>& texture, FlipType flipType) {
  if (!texture) return texture;
  const Texture& src = *texture;
  auto out = std::make_shared<Texture>(src.width(), src.height(), src.format(), src.mipChain());
  const int w = src.width(), h = src.height(), n = src.channels();
  const std::size_t row = static_cast<std::size_t>(w) * n;
  const std::uint8_t* s = src.pixels().data();
  std::uint8_t* d = out->pixels().data();
  const bool mirrorX = flipType != FlipType::LeftRightFlip && flipType != FlipType::AllFlip;
  const bool mirrorY = flipType != FlipType::UpDownFlip && flipType != FlipType::AllFlip;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* from = s + static_cast<std::size_t>(mirrorY ? h - 1 - y : y) * row;
    std::uint8_t* to = d + static_cast<std::size_t>(y) * row;
    if (!mirrorX) {
      std::copy_n(from, row, to);
    } else if (n == 4) {
      // Whole pixels are moved, so the channels keep their order. In a row of 3 pixels, target 0
      // takes source 2 and target 2 takes source 0.
      for (int x = 0; x < w; ++x) std::copy_n(from + static_cast<std::size_t>(w - 1 - x) * 4, 4, to + x * 4);
    } else {
      for (int x = 0; x < w; ++x) std::copy_n(from + static_cast<std::size_t>(w - 1 - x) * 3, 3, to + x * 3);
    }
  }
  out->Apply();
  return out;
}

std::shared_ptr<Texture> ImageUtil::Compress(const std::shared_ptr<Texture>& originTexture, float proportion) {
  // The comparisons are written negated so that a NaN proportion is refused too.
  if (!originTexture || !originTexture->isReadable() || !(proportion > 0) || !(proportion <= 1)) return nullptr;
  const Texture& src = *originTexture;
  const int sw = src.width(), sh = src.height(), n = src.channels();
  // Rounded to the nearest pixel: 5 at 0.5 gives 3, while 3 at 0.1 rounds to 0 and is raised to 1.
  const int w = std::max(1, static_cast<int>(std::lround(sw * static_cast<double>(proportion))));
  const int h = std::max(1, static_cast<int>(std::lround(sh * static_cast<double>(proportion))));
  auto out = std::make_shared<Texture>(w, h, src.format(), src.mipChain());
  const std::uint8_t* s = src.pixels().data();
  std::uint8_t* d = out->pixels().data();
  for (int y = 0; y < h; ++y) {
    // The source rows y0 up to but not including y1 feed this target row. Both bounds come from
    // the same formula, so neighbouring rows meet without gap or overlap: 5 rows reduced to 3 are
    // split into 0, 1-2 and 3-4. The product is 64-bit so that it cannot overflow, and the columns
    // below are split the same way.
    const int y0 = static_cast<int>(static_cast<std::int64_t>(y) * sh / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * sh / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<std::int64_t>(x) * sw / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * sw / w));
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
          for (int c = 0; c < n; ++c) sum[c] += s[(static_cast<std::size_t>(yy) * sw + xx) * n + c];
      // Adding half the count before dividing rounds to nearest: 255 and 254 sum to 509, and (509
      // + 1) / 2 gives 255, not 254.
      const std::uint32_t count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < n; ++c)
        d[(static_cast<std::size_t>(y) * w + x) * n + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  out->Apply();
  return out;
}

bool ImageUtil::CompressFromPath(const std::string& originPath, const std::string& targetPath, float proportion) {
  try {
    const bool jpeg = IsJpegPath(originPath);
    // The mip chain flag is what matters here: LoadImage keeps it and Compress passes it on to the
    // smaller texture.
    auto tex = std::make_shared<Texture>(2, 2, jpeg ? Texture::Format::RGB24 : Texture::Format::RGBA32, true);
    std::string why;
    if (!tex->LoadImage(ReadBytes(originPath), false, &why)) throw std::runtime_error(originPath + ": " + why);
    auto small = Compress(tex, proportion);
    if (!small) return false;
    // The origin's extension decides the encoding, whatever the target path is called.
    WriteBytes(targetPath, jpeg ? small->EncodeToJPG() : small->EncodeToPNG());
    return true;
  } catch (const std::exception& e) {
    LogFailure("CompressFromPath", e);
    return false;
  }
}

}  // namespace Client
