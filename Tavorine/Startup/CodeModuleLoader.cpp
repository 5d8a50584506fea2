/*
 * Turns a code module's bytes into a registered module, which happens only after parsing and
 * verification pass, and judges metadata by its header alone.
 */
#include "Tavorine/Startup/CodeModuleLoader.h"

#include <algorithm>

#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Hotfix/CodeModules.h"

namespace Tavorine {

LoadedAssembly SignedCodeLoader::Load(std::span<const std::uint8_t> bytes) {
  CodeModule m = ParseCodeModule(bytes);
  // Decrypt works in place, so it gets a copy: the signature is checked against the decrypted
  // bytes, while the registered module keeps its image as parsed.
  std::vector<std::uint8_t> plain = m.image;
  FileScrambler::Decrypt(plain);
  verifier_.Verify(plain, m.signature, m.simpleName);
  // The names are copied out before m is moved away.
  LoadedAssembly out{m.simpleName, m.fullName};
  CodeModules::Add(std::move(m));
  return out;
}

int SignedCodeLoader::LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes) {
  const bool ok = bytes.size() >= kAotMetadataMagic.size() &&
                  std::equal(kAotMetadataMagic.begin(), kAotMetadataMagic.end(), bytes.begin());
  return ok ? 0 : kAotNotMetadata;
}

}  // namespace Tavorine
