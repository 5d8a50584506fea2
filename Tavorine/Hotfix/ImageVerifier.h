#pragma once
// Checks the detached Ed25519 signature of a hot-fix image before it may run. The signature of
// "Hotfix.dll.bytes" is the file "Hotfix.dll.bytes.sig" beside it: the raw 64-byte signature of
// the image as the host loads it (after unscrambling).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace Tavorine {

inline constexpr std::string_view kImageSignatureSuffix = ".sig";

class ImageVerifier {
 public:
  // The key of the build setting TAV_HOTFIX_PUBLIC_KEY (by default the development key the build
  // generated and signed its sample images with).
  static ImageVerifier BuildDefault();
  // A PEM public key ("-----BEGIN PUBLIC KEY-----") or the raw key as 64 hex digits;
  // std::invalid_argument for anything else, including keys of other algorithms.
  static ImageVerifier FromText(std::string_view keyText);

  // ImageRejectedError naming `imageName` when the signature is missing, is not 64 bytes, or
  // does not match the image and the key.
  void Verify(std::span<const std::uint8_t> image, std::span<const std::uint8_t> signature,
              std::string_view imageName) const;
  bool Matches(std::span<const std::uint8_t> image, std::span<const std::uint8_t> signature) const;

 private:
  explicit ImageVerifier(std::shared_ptr<evp_pkey_st> key) : key_(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> key_;
};

}  // namespace Tavorine
