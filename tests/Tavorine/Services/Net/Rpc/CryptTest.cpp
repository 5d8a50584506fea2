/*
 * Checks the key exchange, the 64-bit digests and random key generation against recorded vectors
 * and against plain 128-bit arithmetic. Keys travel as eight-byte little-endian blocks, which Key
 * builds from integers. The exchange tests rely on both sides deriving the same secret from their
 * own private key and the other's public one.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "TestSchemas.h"
#include "Tavorine/Services/Net/Rpc/Crypt.h"

using Tavorine::Crypt;
namespace cd = Tavorine::crypt_detail;
using rpctest::Hex;
using rpctest::ToHex;

namespace {

// Only invalid_argument is turned into text; an exception of another type escapes and fails the
// test.
std::string Error(auto&& fn) {
  try {
    fn();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(no error)";
}

Crypt::Block Key(std::uint64_t v) {
  Crypt::Block b;
  // The lowest byte goes first, so Key(5) is 05 followed by seven zero bytes.
  for (int i = 0; i < 8; ++i) b[i] = std::uint8_t(v >> (8 * i));
  return b;
}

// An independent oracle for the modular arithmetic.
std::uint64_t MulRef(std::uint64_t a, std::uint64_t b) {
  // The cast widens a before the multiplication; without it the product would wrap at 64 bits
  // before the remainder is taken.
  return std::uint64_t((unsigned __int128)a * b % cd::P);
}
// Square-and-multiply: for e = 5, binary 101, r takes in a and then a^4, giving a^5.
std::uint64_t PowRef(std::uint64_t a, std::uint64_t e) {
  std::uint64_t r = 1;
  a %= cd::P;
  for (; e; e >>= 1, a = MulRef(a, a))
    if (e & 1) r = MulRef(r, a);
  return r;
}

}  // namespace

TEST(Crypt, Vectors) {
  int n = 0;
  for (const auto& d : rpctest::ReadJsonl("crypt.jsonl")) {
    std::string fn = (*d)["fn"].GetString();
    auto arg = [&](const char* k) { return Hex((*d)[k].GetString()); };
    std::string want = (*d)["result"].GetString();
    SCOPED_TRACE(fn + " " + want);
    ++n;
    if (fn == "dhexchange") EXPECT_EQ(ToHex(*Crypt::dhexchange(arg("x"))), want);
    else if (fn == "dhsecret") EXPECT_EQ(ToHex(Crypt::dhsecret(arg("first"), arg("second"))), want);
    else if (fn == "hmac64") EXPECT_EQ(ToHex(Crypt::hmac64(arg("src"), arg("key"))), want);
    else if (fn == "hashkey") {
      rpctest::Bytes k = arg("key");
      EXPECT_EQ(ToHex(Crypt::hashkey(std::string(k.begin(), k.end()))), want);
    } else ADD_FAILURE() << "unknown fn " << fn;
  }
  // The count makes a shortened vector file fail instead of passing with fewer checks.
  EXPECT_EQ(n, 25);
}

TEST(Crypt, ExchangeAgreesAndMatchesPlainArithmetic) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 200; ++i) {
    // Setting the low bit keeps both private keys nonzero, since dhexchange throws on zero.
    std::uint64_t a = rng() | 1, b = rng() | 1;
    Crypt::Block pa = *Crypt::dhexchange(Key(a)), pb = *Crypt::dhexchange(Key(b));
    EXPECT_EQ(pa, Key(PowRef(5, a)));
    // Both sides reach 5^(a*b) mod P, so the secrets must match.
    EXPECT_EQ(Crypt::dhsecret(pb, Key(a)), Crypt::dhsecret(pa, Key(b)));
    std::uint64_t x = rng() % cd::P, y = rng() % cd::P;
    EXPECT_EQ(cd::mul_mod_p(x, y), MulRef(x, y));
  }
  // P - 1 is congruent to -1, so its square is 1; these are also the largest reduced operands.
  EXPECT_EQ(cd::mul_mod_p(cd::P - 1, cd::P - 1), 1u);
  EXPECT_EQ(ToHex(*Crypt::dhexchange(Hex("0100000000000000"))), "0500000000000000");
  // Above P the base is reduced first; P itself is not (as the server library does).
  EXPECT_EQ(cd::powmodp(cd::P + 2, 3), 8u);
  EXPECT_EQ(cd::powmodp(cd::P, 1), cd::P);
}

TEST(Crypt, ArgumentFaults) {
  EXPECT_EQ(Error([] { Crypt::dhexchange(Key(0)); }), "Can't be 0");
  // Seven or nine bytes yield an empty optional, whereas a zero key of the right length throws.
  EXPECT_FALSE(Crypt::dhexchange(Hex("01000000000000")).has_value());
  EXPECT_FALSE(Crypt::dhexchange(Hex("010000000000000000")).has_value());
  EXPECT_EQ(Error([] { Crypt::dhsecret(Key(0), Key(3)); }), "Can't be 0");
  EXPECT_EQ(Error([] { Crypt::dhsecret(Key(3), Key(0)); }), "Can't be 0");
  EXPECT_EQ(Error([] { Crypt::dhsecret(Hex("0300"), Key(3)); }), "Can't be 0");
  // Wrong lengths digest as zero words.
  EXPECT_EQ(Crypt::hmac64(Hex("01"), Key(7)), Crypt::hmac64(Key(0), Key(0)));
  // One bad length above discards the valid Key(7) too; with both lengths right, the inputs affect
  // the digest.
  EXPECT_NE(Crypt::hmac64(Key(1), Key(7)), Crypt::hmac64(Key(0), Key(0)));
  EXPECT_EQ(ToHex(Crypt::hashkey("")), "05150000a7c6674e");
}

TEST(Crypt, RandomKeysNeverHaveZeroXor) {
  Crypt::Block first = Crypt::randomkey();
  bool differs = false;
  // If a zero XOR were left to chance, at 1 in 256, about eight of these 2000 keys would show it.
  for (int i = 0; i < 2000; ++i) {
    Crypt::Block k = Crypt::randomkey();
    std::uint8_t x = 0;
    for (std::uint8_t b : k) x ^= b;
    EXPECT_NE(x, 0);
    differs = differs || k != first;
  }
  EXPECT_TRUE(differs);
}
