#pragma once
// Login-handshake functions over 8-byte values, byte-compatible with the game server's crypt
// library: a random key, Diffie-Hellman modulo 2^64 - 59 with generator 5, a keyed 64-bit digest
// and a 64-bit text hash. For compatibility only: a 64-bit group and this digest do not make a
// secure channel, and keys and secrets must never be logged.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Tavorine {

class Crypt {
 public:
  using Block = std::array<std::uint8_t, 8>;  // a little-endian unsigned 64-bit value

  static Block randomkey();
  // 5^x mod P; nullopt when x is not 8 bytes; std::invalid_argument "Can't be 0" for x = 0.
  static std::optional<Block> dhexchange(std::span<const std::uint8_t> x);
  // base^exponent mod P. For the shared secret pass the peer's public value, then our private
  // key. Zero or not 8 bytes: std::invalid_argument "Can't be 0".
  static Block dhsecret(std::span<const std::uint8_t> base, std::span<const std::uint8_t> exponent);
  // Arguments that are not 8 bytes long count as zero.
  static Block hmac64(std::span<const std::uint8_t> src, std::span<const std::uint8_t> key);
  // Hashes the text's bytes (UTF-8), as the server does.
  static Block hashkey(std::string_view key);
};

// The arithmetic behind the exchange, exposed for tests.
namespace crypt_detail {
inline constexpr std::uint64_t P = 0xFFFFFFFFFFFFFFC5ull;  // 2^64 - 59, the largest 64-bit prime
std::uint64_t mul_mod_p(std::uint64_t a, std::uint64_t b);
std::uint64_t pow_mod_p(std::uint64_t a, std::uint64_t b);
std::uint64_t powmodp(std::uint64_t a, std::uint64_t b);
}  // namespace crypt_detail

}  // namespace Tavorine
