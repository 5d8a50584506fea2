/*
 * Turns 8-byte blocks into little-endian 64-bit integers, works on those and packs the result back
 * into a block. The key exchange runs randomkey, dhexchange and dhsecret in that order: a random
 * exponent, the public value made from it, and the secret made from the peer's public value. Both
 * exponentiations go through powmodp, which reduces the base and then squares and multiplies.
 * hmac64 and hashkey stand apart and use 32-bit wrapping arithmetic. Nothing is kept between
 * calls.
 */
#include "Tavorine/Services/Net/Rpc/Crypt.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace Tavorine {
namespace crypt_detail {

// Add-and-double keeps every intermediate below P, so no 128-bit product is needed.
std::uint64_t mul_mod_p(std::uint64_t a, std::uint64_t b) {
  // Needs a at most P, so that P - a does not wrap. When m + a would reach P, subtracting P - a
  // gives the reduced sum without forming it: with P = 13, m = 7 and a = 9, 7 >= 4 gives 3, which
  // is 16 mod 13.
  std::uint64_t m = 0;
  while (b) {
    if (b & 1) m = m >= P - a ? m - (P - a) : m + a;
    a = a >= P - a ? a - (P - a) : a * 2;
    b >>= 1;
  }
  return m;
}

// b must be at least 1, since halving 0 stays 0 and misses the base case; dhexchange and dhsecret
// refuse zero. For b = 5 the call for 2 returns a^2, squaring gives a^4 and the odd bit multiplies
// in a.
std::uint64_t pow_mod_p(std::uint64_t a, std::uint64_t b) {
  if (b == 1) return a;
  std::uint64_t t = pow_mod_p(a, b >> 1);
  t = mul_mod_p(t, t);
  if (b & 1) t = mul_mod_p(t, a);
  return t;
}

std::uint64_t powmodp(std::uint64_t a, std::uint64_t b) {
  // A base above P, such as 2^64 - 1, is reduced (here to 58), which keeps mul_mod_p's P - a from
  // wrapping.
  if (a > P) a %= P;
  return pow_mod_p(a, b);
}

}  // namespace crypt_detail

namespace {

constexpr std::uint32_t kRound[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// c must be 1 to 31, as the kShift amounts are: shifting a 32-bit value by 32 is undefined.
std::uint32_t LEFTROTATE(std::uint32_t x, std::uint32_t c) { return (x << c) | (x >> (32 - c)); }

std::uint32_t Word(std::span<const std::uint8_t> b, int at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

std::uint64_t Read64(std::span<const std::uint8_t> b) { return std::uint64_t(Word(b, 0)) | std::uint64_t(Word(b, 4)) << 32; }

Crypt::Block push64(std::uint64_t r) {
  Crypt::Block out;
  for (int i = 0; i < 8; ++i) out[i] = std::uint8_t(r >> (8 * i));
  return out;
}

// MD5's 64 rounds over one block, without padding, length or the final addition.
void hmac(const std::uint32_t x[2], const std::uint32_t y[2], std::uint32_t result[2]) {
  std::uint32_t w[16];
  for (int i = 0; i < 16; i += 4) {
    w[i] = x[1];
    w[i + 1] = x[0];
    w[i + 2] = y[1];
    w[i + 3] = y[0];
  }
  std::uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f, g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    std::uint32_t temp = d;
    d = c;
    c = b;
    b = b + LEFTROTATE(a + f + kRound[i] + w[g], kShift[i]);
    a = temp;
  }
  result[0] = c ^ d;
  result[1] = a ^ b;
}

}  // namespace

Crypt::Block Crypt::randomkey() {
  Block k;
  if (RAND_bytes(k.data(), int(k.size())) != 1) throw std::runtime_error("randomkey: no secure random source");
  // A nonzero XOR of the bytes proves that the key is not all zeros, so dhexchange accepts it.
  std::uint8_t x = 0;
  for (std::uint8_t b : k) x ^= b;
  // Flipping (not just setting) the low bit makes the XOR exactly 1 even when that bit was set.
  if (x == 0) k[0] ^= 1;
  return k;
}

std::optional<Crypt::Block> Crypt::dhexchange(std::span<const std::uint8_t> x) {
  if (x.size() != 8) return std::nullopt;
  std::uint64_t v = Read64(x);
  if (v == 0) throw std::invalid_argument("Can't be 0");
  return push64(crypt_detail::powmodp(5, v));
}

Crypt::Block Crypt::dhsecret(std::span<const std::uint8_t> base, std::span<const std::uint8_t> exponent) {
  std::uint64_t a = 0, b = 0;
  // A wrong length leaves both values zero, so it ends in the same exception as a real zero.
  if (base.size() == 8 && exponent.size() == 8) {
    a = Read64(base);
    b = Read64(exponent);
  }
  if (a == 0 || b == 0) throw std::invalid_argument("Can't be 0");
  return push64(crypt_detail::powmodp(a, b));
}

Crypt::Block Crypt::hmac64(std::span<const std::uint8_t> src, std::span<const std::uint8_t> key) {
  std::uint32_t x[2] = {0, 0}, y[2] = {0, 0}, r[2];
  // One wrong length zeroes both arguments, not only the wrong one.
  if (src.size() == 8 && key.size() == 8) {
    x[0] = Word(src, 0);
    x[1] = Word(src, 4);
    y[0] = Word(key, 0);
    y[1] = Word(key, 4);
  }
  hmac(x, y, r);
  return push64(std::uint64_t(r[0]) | std::uint64_t(r[1]) << 32);
}

Crypt::Block Crypt::hashkey(std::string_view key) {
  std::uint32_t h1 = 5381, h2 = 1315423911;
  for (char ch : key) {
    // Going through uint8_t keeps bytes from 0x80 up from being sign-extended where char is
    // signed.
    std::uint32_t c = std::uint8_t(ch);
    h1 += (h1 << 5) + c;
    h2 ^= (h2 << 5) + c + (h2 >> 2);
  }
  return push64(std::uint64_t(h1) | std::uint64_t(h2) << 32);
}

}  // namespace Tavorine
