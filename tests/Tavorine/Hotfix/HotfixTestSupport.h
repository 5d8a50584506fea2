#pragma once
// Shared fixtures of the hot-fix host tests: signing keys made in the test, console capture,
// images from files.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Value.h"
#include "Support/ConsoleCapture.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

struct evp_pkey_st;

namespace hotfix_test {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view s);
Bytes ReadBinary(const std::filesystem::path& p);

// An Ed25519 key pair made for one test run.
class TestKey {
 public:
  TestKey();
  Bytes Sign(const Bytes& image) const;
  std::string PublicHex() const;
  std::string PublicPem() const;
  Tavorine::ImageVerifier Verifier() const { return Tavorine::ImageVerifier::FromText(PublicHex()); }

 private:
  std::shared_ptr<evp_pkey_st> key_;
};
// One key for the whole test program.
const TestKey& Key();

// Records console lines while it lives (and keeps them off stderr).
class ConsoleCapture : public testsupport::ConsoleCapture {
 public:
  // Every line, one per row, for failure messages.
  std::string All() const;
};

}  // namespace hotfix_test
