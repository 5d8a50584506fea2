/*
 * Checks the hashing, AES-CBC, Base64 and comparison helpers against published vectors and
 * malformed input. Decryption and decoding report bad input through an empty result, so each
 * success is tested before it is dereferenced.
 */
#include "Tavorine/Core/Crypto/Crypto.h"

#include <gtest/gtest.h>

namespace Tavorine::crypto {
namespace {

// Reads two digits per byte, so "603d" gives 0x60, 0x3d. An odd last digit is dropped, and
// std::stoi throws if a pair does not start with a hex digit.
Bytes FromHex(std::string_view h) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return b;
}

TEST(Crypto, KnownAnswers) {
  // FIPS 180-2 "abc"; RFC 4231 test case 2.
  EXPECT_EQ(ToHex(Sha256(AsBytes("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(ToHex(HmacSha256(AsBytes("Jefe"), AsBytes("what do ya want for nothing?"))),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // SP 800-38A F.2.5 (first two blocks), plus the PKCS#7 block a whole-block input gets.
  Digest key;
  // 64 hex digits give the 32 bytes of an AES-256 key, copied into the fixed-size array the cipher
  // takes.
  auto k = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  std::copy(k.begin(), k.end(), key.begin());
  auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  auto pt = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  auto ct = AesCbcEncrypt(key, std::span<const std::uint8_t, 16>(iv.data(), 16), pt);
  // 32 input bytes fill two blocks exactly, and padding still adds a whole one: 32 + 16 = 48.
  ASSERT_EQ(ct.size(), 48u);
  EXPECT_EQ(ToHex(std::span(ct).first(32)), "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
  auto back = AesCbcDecrypt(key, std::span<const std::uint8_t, 16>(iv.data(), 16), ct);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, pt);
  // Cipher errors: not whole blocks, empty, bad padding (the padding block cut off).
  EXPECT_FALSE(AesCbcDecrypt(key, std::span<const std::uint8_t, 16>(iv.data(), 16), std::span(ct).first(47)));
  EXPECT_FALSE(AesCbcDecrypt(key, std::span<const std::uint8_t, 16>(iv.data(), 16), {}));
  // Without the padding block, the last decrypted byte is 0x51, or 81, which cannot be a padding
  // length for 16-byte blocks.
  EXPECT_FALSE(AesCbcDecrypt(key, std::span<const std::uint8_t, 16>(iv.data(), 16), std::span(ct).first(32)));
}

TEST(Crypto, Base64) {
  // RFC 4648 section 10.
  const char* vectors[][2] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto& v : vectors) {
    EXPECT_EQ(Base64Encode(AsBytes(v[0])), v[1]);
    auto d = Base64Decode(v[1]);
    ASSERT_TRUE(d) << v[1];
    EXPECT_EQ(std::string(d->begin(), d->end()), v[0]);
  }
  // In order: length not a multiple of four, a single symbol before padding, a character outside
  // the alphabet, leading padding, data after padding, and missing padding.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zm9", "Zg==Zg==", "Zm9"}) EXPECT_FALSE(Base64Decode(bad)) << bad;
  // Line breaks are skipped and do not count towards the groups of four.
  EXPECT_TRUE(Base64Decode("Zm9v\r\nYmFy"));
}

TEST(Crypto, SecureEquals) {
  Bytes a{1, 2, 3}, b{1, 2, 3}, c{1, 2, 4}, d{1, 2};
  EXPECT_TRUE(SecureEquals(a, b));
  EXPECT_FALSE(SecureEquals(a, c));
  // Differing lengths are unequal even when the shorter one is a prefix of the longer.
  EXPECT_FALSE(SecureEquals(a, d));
  EXPECT_TRUE(SecureEquals({}, {}));
}

}  // namespace
}  // namespace Tavorine::crypto
