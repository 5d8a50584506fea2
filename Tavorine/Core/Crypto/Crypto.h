#pragma once
// Thin wrappers over OpenSSL for the primitives the framework stores need.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tavorine::crypto {

using Bytes = std::vector<std::uint8_t>;
using Digest = std::array<std::uint8_t, 32>;

std::span<const std::uint8_t> AsBytes(std::string_view s);

Digest Sha256(std::span<const std::uint8_t> data);
Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

// AES-256-CBC with PKCS#7 padding. Decrypt yields nothing for a length that is not a whole number
// of blocks or for bad padding.
Bytes AesCbcEncrypt(const Digest& key, std::span<const std::uint8_t, 16> iv, std::span<const std::uint8_t> plain);
std::optional<Bytes> AesCbcDecrypt(const Digest& key, std::span<const std::uint8_t, 16> iv,
                                   std::span<const std::uint8_t> cipher);

// Fills `out` from the cryptographic random source; throws CryptoError when it fails.
void RandomBytes(std::span<std::uint8_t> out);

// Standard Base64 with "=" padding and no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> data);
// Nothing for malformed text (white space is skipped).
std::optional<Bytes> Base64Decode(std::string_view text);

// Compares all bytes without an early exit; false when the lengths differ.
bool SecureEquals(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

std::string ToHex(std::span<const std::uint8_t> data);

// SHA-256 of the UTF-8 text material + applicationId + scope + "|" + purpose: how both preference
// stores derive their keys, each from its own material.
Digest DeriveContextKey(std::string_view material, std::string_view applicationId, std::string_view scope,
                        std::string_view purpose);

// Encrypt-then-MAC as both preference stores keep values: a fresh random 16-byte IV followed by
// AES-256-CBC (PKCS#7) of `plain` under encKey, and HMAC-SHA256 over those bytes under macKey.
struct Sealed {
  Bytes ivAndCipher;
  Digest tag;
};
Sealed SealCbcHmac(const Digest& encKey, const Digest& macKey, std::span<const std::uint8_t> plain);
// The plaintext, or nothing when the tag does not match (compared without an early exit), the
// block is shorter than an IV, or it does not decrypt.
std::optional<Bytes> OpenCbcHmac(const Digest& encKey, const Digest& macKey, std::span<const std::uint8_t> ivAndCipher,
                                 std::span<const std::uint8_t> tag);

}  // namespace Tavorine::crypto
