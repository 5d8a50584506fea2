/*
 * Reads an Ed25519 public key from PEM or hex text and checks detached image signatures with it
 * through OpenSSL. Matches does the cryptographic check and answers yes or no; Verify wraps it and
 * turns a refusal into an ImageRejectedError with its reason. Both hosts call Verify before
 * handing the bytes to their loader, and that order is what keeps a refused image from running.
 */
#include "Tavorine/Hotfix/ImageVerifier.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <cctype>
#include <stdexcept>

#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/HotfixTrustKey.h"
#include "Platform/Base/Hex.h"

namespace Tavorine {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

// The deleter frees the key with its last owner, so copies of a verifier can share one key.
std::shared_ptr<evp_pkey_st> Own(EVP_PKEY* k) { return {k, EVP_PKEY_free}; }

// Returns a view into the caller's text, empty if it is all blanks. The casts matter because
// isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

ImageVerifier ImageVerifier::BuildDefault() {
  // Parsed once, on first use; if FromText throws, the next call tries again.
  static const ImageVerifier v = FromText(kHotfixTrustKeyPem);
  return v;
}

ImageVerifier ImageVerifier::FromText(std::string_view keyText) {
  std::string_view text = Trim(keyText);
  EVP_PKEY* key = nullptr;
  if (text.starts_with("-----BEGIN")) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.data(), int(text.size())), BIO_free);
    if (bio) key = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    if (!key) throw std::invalid_argument("the hot-fix public key is not a readable PEM public key");
  } else {
    if (text.size() != 2 * kKeySize)
      throw std::invalid_argument("the hot-fix public key must be PEM or 64 hex digits");
    std::array<unsigned char, kKeySize> raw{};
    for (std::size_t i = 0; i < kKeySize; ++i) {
      // Two digits make one byte, high half first: "a3" gives 10 * 16 + 3 = 163.
      int hi = plat::hex::DigitValue(text[2 * i]), lo = plat::hex::DigitValue(text[2 * i + 1]);
      if (hi < 0 || lo < 0) throw std::invalid_argument("the hot-fix public key has a character that is not hex");
      raw[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size());
    if (!key) throw std::invalid_argument("the hot-fix public key is not an Ed25519 key");
  }
  // Ownership is taken before the algorithm check, so the key is freed if that check throws. A PEM
  // text can hold another kind of key, such as RSA.
  auto owned = Own(key);
  if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) throw std::invalid_argument("the hot-fix public key is not an Ed25519 key");
  return ImageVerifier(std::move(owned));
}

bool ImageVerifier::Matches(std::span<const std::uint8_t> image, std::span<const std::uint8_t> signature) const {
  if (signature.size() != kSignatureSize) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1) return false;
  // Ed25519 signs the message itself (one shot), not a digest.
  static const unsigned char kNothing = 0;
  // Only 1 means a valid signature; 0 and negative values are failures. An empty span may have a
  // null data pointer, so a dummy byte is passed with length zero.
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), image.empty() ? &kNothing : image.data(),
                          image.size()) == 1;
}

void ImageVerifier::Verify(std::span<const std::uint8_t> image, std::span<const std::uint8_t> signature,
                           std::string_view imageName) const {
  std::string name(imageName);
  if (signature.empty()) throw ImageRejectedError("hot-fix image '" + name + "' is not signed; it is not run");
  // Matches would also refuse a wrong size, but testing it here gives an error that states the
  // actual length.
  if (signature.size() != kSignatureSize)
    throw ImageRejectedError("hot-fix image '" + name + "' has a signature of " + std::to_string(signature.size()) +
                             " bytes, not an Ed25519 signature; it is not run");
  if (!Matches(image, signature))
    throw ImageRejectedError("hot-fix image '" + name +
                             "' does not match its signature (changed, or signed by another key); it is not run");
}

}  // namespace Tavorine
