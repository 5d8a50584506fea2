#pragma once
// How the first screen brings its start-up code into the process. This host compiles nothing at
// run time: a code module is a signed image (CodeModules.h) that is checked against the hot-fix
// host's trusted key and kept for the hot-fix service; supplementary metadata only has to be of
// the right kind, since nothing here is compiled ahead of time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Tavorine/Hotfix/ImageVerifier.h"

namespace Tavorine {

struct LoadedAssembly {
  std::string simpleName, fullName;
};

class ICodeModuleLoader {
 public:
  virtual ~ICodeModuleLoader() = default;
  // Throws with the reason when the bytes cannot be loaded.
  virtual LoadedAssembly Load(std::span<const std::uint8_t> bytes) = 0;
  // 0 on success, an error code otherwise.
  virtual int LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes) = 0;
};

// Metadata files start with this header.
inline constexpr std::string_view kAotMetadataMagic = "TAVAOT1\n";
inline constexpr int kAotNotMetadata = 1;

class SignedCodeLoader : public ICodeModuleLoader {
 public:
  explicit SignedCodeLoader(ImageVerifier verifier) : verifier_(std::move(verifier)) {}
  // CodeModuleFormatError for a malformed file, ImageRejectedError for an image that is not
  // signed by the trusted key; a module whose simple name is already loaded stays the first one.
  LoadedAssembly Load(std::span<const std::uint8_t> bytes) override;
  int LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes) override;

 private:
  ImageVerifier verifier_;
};

}  // namespace Tavorine
