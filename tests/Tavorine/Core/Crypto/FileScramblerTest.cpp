/*
 * Verifies a byte scrambler driven by a repeating 256-entry table, where a byte's position picks
 * its entry and a second pass restores the data. The same result is expected from whole buffers,
 * chunks, files changed in place and the separate content tool.
 */
#include "Tavorine/Core/Crypto/FileScrambler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "Support/TempDir.h"

namespace Tavorine {
namespace {

std::vector<std::uint8_t> Sequence(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  // The byte counter wraps: index 248 holds 255 and index 249 holds 0.
  std::iota(v.begin(), v.end(), std::uint8_t{7});
  return v;
}

TEST(FileScrambler, ByteIUsesEntryIModulo256AndTwiceIsIdentity) {
  // Zero bytes come out as the table entries themselves, so position 300 must show entry 300 % 256
  // = 44.
  std::vector<std::uint8_t> zeros(600, 0);
  FileScrambler::Encrypt(zeros);
  for (std::size_t i = 0; i < zeros.size(); ++i) ASSERT_EQ(zeros[i], kScrambleTable[i % 256]) << i;
  // Covers the empty buffer and lengths just around the table size, where an indexing slip would
  // show.
  for (std::size_t n : {0u, 1u, 255u, 256u, 257u, 1000u}) {
    auto v = Sequence(n), orig = v;
    FileScrambler::Encrypt(v);
    FileScrambler::Decrypt(v);
    EXPECT_EQ(v, orig) << n;
  }
}

TEST(FileScrambler, StreamedChunksMatchTheWholeBuffer) {
  auto whole = Sequence(1500);
  auto chunked = whole;
  FileScrambler::Apply(whole);
  std::size_t pos = 0;
  for (std::size_t len : {3u, 300u, 253u, 512u, 432u}) {
    // The second argument is the chunk's offset in the stream. The chunks start at 0, 3, 303, 556
    // and 1068, so the second must begin at entry 3, not entry 0.
    FileScrambler::Apply(std::span(chunked).subspan(pos, len), pos);
    pos += len;
  }
  // Guards the test itself: the lengths must add up to 1500, or a tail would stay unscrambled.
  ASSERT_EQ(pos, chunked.size());
  EXPECT_EQ(chunked, whole);
}

TEST(FileScrambler, EncryptFileInPlace) {
  testsupport::TempDir dir;
  std::string plain = "<App><Module Name=\"x\"/></App>";
  testsupport::WriteFile(dir / "Plugin.xml", plain);
  FileScrambler::EncryptFile(dir / "Plugin.xml");
  std::string s = testsupport::ReadFile(dir / "Plugin.xml");
  ASSERT_EQ(s.size(), plain.size());
  EXPECT_NE(s, plain);
  std::vector<std::uint8_t> bytes(s.begin(), s.end());
  FileScrambler::Decrypt(bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);
  EXPECT_THROW(FileScrambler::EncryptFile(dir / "missing"), std::system_error);
}

// The content tool scrambles with the same table as the client.
TEST(FileScrambler, ContentToolUsesTheSameTable) {
  testsupport::TempDir dir;
  auto plain = Sequence(700);
  testsupport::WriteFile(dir / "in", std::string(plain.begin(), plain.end()));
  // The command goes through a shell, so the paths are quoted in case they contain spaces.
  std::string cmd = std::string(TAV_SCRAMBLE_TOOL) + " '" + (dir / "in").string() + "' '" + (dir / "out").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  auto expect = plain;
  FileScrambler::Encrypt(expect);
  EXPECT_EQ(testsupport::ReadFile(dir / "out"), std::string(expect.begin(), expect.end()));
  // A missing input must give a nonzero exit status, which is how calling scripts notice the
  // failure.
  std::string bad = std::string(TAV_SCRAMBLE_TOOL) + " '" + (dir / "none").string() + "' '" + (dir / "o2").string() + "' 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
}

}  // namespace
}  // namespace Tavorine
