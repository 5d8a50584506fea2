// Image files through ImageUtil: the flip mapping, the file format by extension, a PNG round
// trip, JPEG that decodes, reduction, and files that are not images, are cut short or claim a
// huge size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "Client/Toolkit/Images/ImageUtil.h"
#include "Support/ConsoleCapture.h"
#include "Support/TempDir.h"

namespace {

using Client::ImageUtil;
using Client::Texture;
using plat::Color32;
using Flip = ImageUtil::FlipType;

// Reads raw bytes: istreambuf_iterator skips no whitespace, and binary mode keeps line endings
// untouched. A file that can't be opened gives an empty vector, so callers check the size before
// indexing.
std::vector<std::uint8_t> Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
  // The stream is a temporary, closed at the end of this statement, so the bytes are on file
  // before the caller reads the path again. An empty vector still creates a file of length zero.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Every pixel distinct, alpha varying too.
std::shared_ptr<Texture> Pattern(int w, int h, Texture::Format f = Texture::Format::RGBA32) {
  // The casts below wrap modulo 256. In the 7 x 5 pattern nothing wraps (red reaches 6 * 40 =
  // 240), while in a wider one x = 7 gives 280, stored as 24.
  auto t = std::make_shared<Texture>(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, Color32(static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50),
                                  static_cast<std::uint8_t>(x * 7 + y * 13), static_cast<std::uint8_t>(255 - x - y)));
  return t;
}

// GoogleTest builds a new fixture for each test, so no test depends on the log capture or folder
// object of another.
class Images : public ::testing::Test {
 protected:
  testsupport::ConsoleCapture console;
  testsupport::TempDir dir;
};

// The flip type is held as an int and cast at the call, so that values outside the enumeration, 7
// and -1, can be tried too.
TEST_F(Images, FlipMappingTable) {
  const auto src = Pattern(5, 3);
  struct Case {
    const char* what;
    int type;
    bool mirrorX, mirrorY;
  } cases[] = {
      {"UpDownFlip mirrors left to right", 0, true, false},
      {"LeftRightFlip mirrors top to bottom", 1, false, true},
      {"AllFlip copies", 2, false, false},
      {"other values mirror both", 7, true, true},
      {"negative values mirror both", -1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = ImageUtil::Flip(src, static_cast<Flip>(c.type));
    ASSERT_NE(out, nullptr);
    // Even the type that mirrors nothing must return a new texture, so changing the result can't
    // alter the source.
    EXPECT_NE(out, src);
    ASSERT_EQ(out->width(), 5);
    ASSERT_EQ(out->height(), 3);
    EXPECT_EQ(out->applyCount(), 1);
    // Mirroring maps x to width - 1 - x, here 4 - x: with mirrorX, output column 0 must hold
    // source column 4 and column 2 stays in place.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(out->GetPixel32(x, y), src->GetPixel32(c.mirrorX ? 4 - x : x, c.mirrorY ? 2 - y : y));
  }
  // Three channels take the same path.
  const auto rgb = Pattern(3, 2, Texture::Format::RGB24);
  EXPECT_EQ(ImageUtil::Flip(rgb, Flip::UpDownFlip)->GetPixel32(0, 1), rgb->GetPixel32(2, 1));
  EXPECT_EQ(ImageUtil::Flip(nullptr, Flip::AllFlip), nullptr);
}

// Only the last extension counts, in either case: "g.jpg.png" is written as PNG. A missing or
// unknown extension also gives PNG.
TEST_F(Images, FileFormatByExtension) {
  const auto tex = Pattern(8, 6);
  struct Case {
    const char* name;
    bool jpeg;
  } cases[] = {{"a.jpg", true}, {"b.JPEG", true}, {"c.Jpg", true}, {"d.png", false},
               {"e.bmp", false}, {"f", false}, {"g.jpg.png", false}, {"h.jpeg2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / ("sub/dir/" + std::string(c.name));  // the folders are made
    ASSERT_TRUE(ImageUtil::SaveImageFile(path.string(), tex));
    const auto bytes = Read(path);
    // Stops before the signature bytes are indexed if the file is missing or too short.
    ASSERT_GE(bytes.size(), 8u);
    if (c.jpeg) {
      EXPECT_EQ(bytes[0], 0xff);
      EXPECT_EQ(bytes[1], 0xd8);
    } else {
      EXPECT_EQ(bytes[1], 'P');
      EXPECT_EQ(bytes[2], 'N');
    }
  }
  EXPECT_FALSE(ImageUtil::SaveImageFile("", tex));
  EXPECT_FALSE(ImageUtil::SaveImageFile((dir / "x.png").string(), nullptr));
}

TEST_F(Images, PngRoundTripIsPixelExactAndJpegDecodes) {
  const auto tex = Pattern(7, 5);
  const auto png = dir / "t.png";
  ASSERT_TRUE(ImageUtil::SaveImageFile(png.string(), tex));
  // The second argument decides whether the texture is closed to scripts after loading; false
  // keeps its pixels readable for the comparison below.
  const auto back = ImageUtil::ReadFromFile(png.string(), false);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width(), 7);
  ASSERT_EQ(back->height(), 5);
  EXPECT_EQ(back->format(), Texture::Format::RGBA32);
  EXPECT_TRUE(back->isReadable());
  EXPECT_GE(back->applyCount(), 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back->GetPixel32(x, y), tex->GetPixel32(x, y)) << x << "," << y;

  // JPEG is lossy: a flat colour comes back close, the size exactly, three channels.
  auto flat = std::make_shared<Texture>(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) flat->SetPixel32(x, y, y < 8 ? Color32(200, 40, 90, 255) : Color32(20, 180, 60, 255));
  const auto jpg = dir / "t.jpeg";
  ASSERT_TRUE(ImageUtil::SaveImageFile(jpg.string(), flat));
  const auto j = ImageUtil::ReadFromFile(jpg.string(), true);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->width(), 32);
  EXPECT_EQ(j->height(), 16);
  EXPECT_EQ(j->format(), Texture::Format::RGB24);
  EXPECT_FALSE(j->isReadable());  // marked unreadable from scripts
  // The first JPEG texture was loaded as unreadable, so the file is read again with false before
  // sampling pixels.
  const auto j2 = ImageUtil::ReadFromFile(jpg.string(), false);
  // Rows 0 to 7 hold the first colour and 8 to 15 the second. Rows 2 and 13 lie away from that
  // border, where compression would blend the two, and they also show that the image did not come
  // back upside down.
  const Color32 bottom = j2->GetPixel32(4, 2), top = j2->GetPixel32(4, 13);
  EXPECT_NEAR(bottom.r, 200, 6);
  EXPECT_NEAR(bottom.g, 40, 6);
  EXPECT_NEAR(top.g, 180, 6);
  EXPECT_FALSE(console.Has(plat::LogType::Error, "ImageUtil"));
}

TEST_F(Images, CompressReducesByProportion) {
  // A checkerboard of 100 and 200: every 2 x 2 block averages (100 + 200 + 200 + 100) / 4 = 150,
  // whereas picking single pixels would give 100 or 200.
  auto tex = std::make_shared<Texture>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel32(x, y, Color32(static_cast<std::uint8_t>((x + y) % 2 ? 200 : 100), 0, 0, 255));
  const auto half = ImageUtil::Compress(tex, 0.5f);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->width(), 2);
  EXPECT_EQ(half->GetPixel32(1, 1), Color32(150, 0, 0, 255));
  // 4 * 0.01 is below one pixel, so the size is held at a minimum of 1.
  EXPECT_EQ(ImageUtil::Compress(tex, 0.01f)->width(), 1);
  // Zero, negative values, values above 1 and NaN are refused with a null result.
  for (float p : {0.0f, -1.0f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) EXPECT_EQ(ImageUtil::Compress(tex, p), nullptr);
  EXPECT_EQ(ImageUtil::Compress(nullptr, 0.5f), nullptr);

  // The "out" folder doesn't exist yet; the call has to make it.
  const auto src = dir / "big.png", dst = dir / "out/small.png";
  ASSERT_TRUE(ImageUtil::SaveImageFile(src.string(), Pattern(40, 20)));
  ASSERT_TRUE(ImageUtil::CompressFromPath(src.string(), dst.string(), 0.25f));
  const auto small = ImageUtil::ReadFromFile(dst.string(), false);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width(), 10);
  EXPECT_EQ(small->height(), 5);
  EXPECT_FALSE(ImageUtil::CompressFromPath(src.string(), dst.string(), 0));
}

// Appends one PNG chunk: the data length as four big-endian bytes, the four-letter type, the data
// and a CRC. The length counts the data alone.
void Chunk(std::vector<std::uint8_t>& b, const char* type, const std::vector<std::uint8_t>& data) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(data.size() >> s));
  // Marks where the type begins, because the CRC covers type and data but not the length.
  const std::size_t at = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  const uLong crc = crc32(0, b.data() + at, static_cast<uInt>(4 + data.size()));
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(crc >> s));
}

// A PNG whose header claims a w x h image, followed by a few bytes of pixel data.
std::vector<std::uint8_t> PngHeader(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
  for (std::uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);  // 8-bit RGBA
  // Offset 12 skips the 8-byte signature and the 4-byte length; 17 is the 4-byte type plus 13
  // bytes of header data.
  const uLong crc = crc32(0, b.data() + 12, 17);
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(crc >> s));
  std::vector<std::uint8_t> z(64);
  // On input zn is the buffer's capacity, and compress replaces it with the length used, to which
  // the buffer is then cut.
  uLongf zn = z.size();
  const std::uint8_t raw[8] = {};
  compress(z.data(), &zn, raw, sizeof raw);
  z.resize(zn);
  Chunk(b, "IDAT", z);
  Chunk(b, "IEND", {});
  return b;
}

TEST_F(Images, FilesThatDoNotDecodeGiveNoneWithTheErrorLogged) {
  ASSERT_TRUE(ImageUtil::SaveImageFile((dir / "ok.png").string(), Pattern(16, 16)));
  ASSERT_TRUE(ImageUtil::SaveImageFile((dir / "ok.jpg").string(), Pattern(16, 16)));
  auto png = Read(dir / "ok.png"), jpg = Read(dir / "ok.jpg");
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"text.png", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG"},
      {"empty.jpg", {}, "not a PNG or JPEG"},
      {"cut.png", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}, "PNG"},
      {"cut.jpg", {jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2)}, "JPEG"},
      {"huge.png", PngHeader(16384, 16384), "out of range"},
      {"wide.png", PngHeader(1u << 30, 1), "PNG"},  // beyond libpng's own limit
  };
  // Each file goes through both entry points. The log is cleared before each call, so a message
  // left by an earlier one can't satisfy the check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.Clear();
    Write(dir / c.name, c.bytes);
    EXPECT_EQ(ImageUtil::ReadFromFile((dir / c.name).string(), false), nullptr);
    EXPECT_TRUE(console.Has(plat::LogType::Error, c.reason));
    console.Clear();
    EXPECT_FALSE(ImageUtil::CompressFromPath((dir / c.name).string(), (dir / "never.png").string(), 0.5f));
    EXPECT_TRUE(console.Has(plat::LogType::Error, "ImageUtil.CompressFromPath"));
  }
  // No failed reduction may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
  EXPECT_EQ(ImageUtil::ReadFromFile((dir / "missing.png").string(), false), nullptr);
  EXPECT_TRUE(console.Has(plat::LogType::Error, "cannot open"));
  // Writing an unreadable texture is refused and logged.
  auto locked = Pattern(2, 2);
  // The second argument makes the texture unreadable, so there are no pixels for the save to
  // encode.
  locked->Apply(false, true);
  EXPECT_FALSE(ImageUtil::SaveImageFile((dir / "locked.png").string(), locked));
  EXPECT_TRUE(console.Has(plat::LogType::Error, "not readable"));
}

}  // namespace
