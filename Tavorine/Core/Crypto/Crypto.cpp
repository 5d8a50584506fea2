/*
 * Wraps OpenSSL's hashes, AES-256-CBC and random source in functions that return values and throw
 * CryptoError when the library fails, and adds Base64, hex and key derivation. Sealing encrypts
 * under one key and then authenticates the IV and ciphertext under a second; opening checks the
 * tag before it decrypts. Input that cannot be decoded, authenticated or unpadded yields nullopt,
 * so callers can tell bad data from a library failure.
 */
#include "Tavorine/Core/Crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <string>
#include "Platform/Base/Hex.h"
#include "Tavorine/Core/Errors.h"

namespace Tavorine::crypto {
namespace {

// Raises CryptoError with OpenSSL's own reason for the failure, when it gave one.
[[noreturn]] void Fail(const char* what) {
  std::string text = what;
  // Peeking leaves the error queue as it is; it is cleared below, once the reason has been copied,
  // so that this failure cannot appear as the cause of a later one.
  if (const unsigned long code = ERR_peek_last_error()) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    text += std::string(": ") + reason;
  }
  ERR_clear_error();
  throw CryptoError(text);
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// A Digest holds 32 bytes, the size of a SHA-256 result and of an AES-256 key, so derived digests
// serve as keys directly. OpenSSL's default block padding stays on, and both directions rely on
// it.
CipherCtx NewCipher(const Digest& key, std::span<const std::uint8_t, 16> iv, bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    Fail("AES-256-CBC: cannot set up the cipher");
  return ctx;
}

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kB64: 'a' gives 26 and '0' gives 52. '=' gives -1, which makes the decoder reject
// padding anywhere but at the end.
int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// A view, not a copy: the text must outlive the returned span.
std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

Digest Sha256(std::span<const std::uint8_t> data) {
  Digest d{};
  unsigned int n = 0;
  if (EVP_Digest(data.data(), data.size(), d.data(), &n, EVP_sha256(), nullptr) != 1 || n != d.size())
    Fail("SHA-256 failed");
  return d;
}

Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  Digest d{};
  unsigned int n = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), d.data(), &n) ||
      n != d.size())
    Fail("HMAC-SHA256 failed");
  return d;
}

Bytes AesCbcEncrypt(const Digest& key, std::span<const std::uint8_t, 16> iv, std::span<const std::uint8_t> plain) {
  CipherCtx ctx = NewCipher(key, iv, true);
  // Padding adds 1 to 16 bytes, so this is always enough: 5 bytes become 16, and 16 become 32. The
  // resize below trims the unused rest.
  Bytes out(plain.size() + 16);
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, plain.data(), static_cast<int>(plain.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
    Fail("AES-256-CBC encryption failed");
  out.resize(static_cast<std::size_t>(n1 + n2));
  return out;
}

std::optional<Bytes> AesCbcDecrypt(const Digest& key, std::span<const std::uint8_t, 16> iv,
                                   std::span<const std::uint8_t> cipher) {
  // Padded CBC output is at least one block and a whole number of blocks, so other lengths are
  // refused before a cipher is set up.
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  CipherCtx ctx = NewCipher(key, iv, false);
  Bytes out(cipher.size() + 16);
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) {
    ERR_clear_error();  // a wrong key or padding is an answer here, not a failure to report later
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(n1 + n2));
  return out;
}

void RandomBytes(std::span<std::uint8_t> out) {
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1)
    Fail("the secure random source failed");
}

std::string Base64Encode(std::span<const std::uint8_t> data) {
  std::string s;
  // Rounds up to whole groups of three, each giving four characters: 4 bytes reserve (4 + 2) / 3 *
  // 4 = 8. The division must come first.
  s.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    s += kB64[v >> 18];
    s += kB64[(v >> 12) & 63];
    s += kB64[(v >> 6) & 63];
    s += kB64[v & 63];
  }
  // One or two bytes are left over. "M" becomes "TQ==" and "Ma" becomes "TWE=": the missing low
  // bits are zero and '=' fills the group.
  if (std::size_t rest = data.size() - i; rest > 0) {
    std::uint32_t v = std::uint32_t{data[i]} << 16;
    if (rest == 2) v |= std::uint32_t{data[i + 1]} << 8;
    s += kB64[v >> 18];
    s += kB64[(v >> 12) & 63];
    s += rest == 2 ? kB64[(v >> 6) & 63] : '=';
    s += '=';
  }
  return s;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
  if (clean.size() % 4 != 0) return std::nullopt;
  // At most two '=' count as padding; a third reaches B64Value and fails the decode. Empty text
  // passes and gives an empty result, not nullopt.
  std::size_t pad = 0;
  while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  Bytes out;
  out.reserve(clean.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < clean.size() - pad; ++i) {
    int v = B64Value(clean[i]);
    if (v < 0) return std::nullopt;
    // Six bits enter per character and a byte leaves once eight are held. For "TQ==", 19 and 16
    // make 1232 in 12 bits; 1232 >> 4 is 77, 'M', and the four spare bits are dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  return out;
}

bool SecureEquals(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // OpenSSL's comparison is written so that compilers cannot turn it into an early exit.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string ToHex(std::span<const std::uint8_t> data) { return plat::hex::Encode(data); }

// The strings are joined in this order, so "m", "a", "s" and "p" hash "mas|p". A different purpose
// gives a separate key from the same material. Changing the order or the '|' changes the keys, and
// data sealed under the old ones no longer opens.
Digest DeriveContextKey(std::string_view material, std::string_view applicationId, std::string_view scope,
                        std::string_view purpose) {
  std::string text(material);
  text += applicationId;
  text += scope;
  text += '|';
  text += purpose;
  return Sha256(AsBytes(text));
}

// A fresh IV per call makes equal plaintexts seal differently. The tag is computed after the
// ciphertext is appended, so it covers both: 5 plain bytes give 16 + 16 = 32 authenticated bytes.
Sealed SealCbcHmac(const Digest& encKey, const Digest& macKey, std::span<const std::uint8_t> plain) {
  std::uint8_t iv[16];
  RandomBytes(iv);
  Sealed s;
  s.ivAndCipher.assign(iv, iv + sizeof iv);
  Bytes cipher = AesCbcEncrypt(encKey, iv, plain);
  s.ivAndCipher.insert(s.ivAndCipher.end(), cipher.begin(), cipher.end());
  s.tag = HmacSha256(macKey, s.ivAndCipher);
  return s;
}

std::optional<Bytes> OpenCbcHmac(const Digest& encKey, const Digest& macKey, std::span<const std::uint8_t> ivAndCipher,
                                 std::span<const std::uint8_t> tag) {
  if (!SecureEquals(HmacSha256(macKey, ivAndCipher), tag)) return std::nullopt;
  // first<16>() requires at least 16 bytes. Exactly 16 passes but leaves no ciphertext, which
  // AesCbcDecrypt answers with nullopt.
  if (ivAndCipher.size() < 16) return std::nullopt;
  return AesCbcDecrypt(encKey, ivAndCipher.first<16>(), ivAndCipher.subspan(16));
}

}  // namespace Tavorine::crypto
