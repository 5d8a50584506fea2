/*
 * Turns Lua source text into a loaded module whose static functions can be called with platform
 * values. The constructor builds the interpreter host around a verifier holding the public half of
 * an Ed25519 key, then signs the source bytes with the private half and loads both. The key pair
 * is made on first use and shared by all LuaModule objects in the process, so signature and
 * verifier match.
 */
#pragma once
// A Lua game-rules module for the toolkit periphery tests: signed with a key made for the test
// run and loaded into the interpreter host, whose static functions the tests call by name.
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace periphery_test {

class LuaModule {
 public:
  explicit LuaModule(std::string_view source) : app_(Verifier(Key())) {
    const std::vector<std::uint8_t> image(source.begin(), source.end());
    app_.Load(image, Sign(Key(), image));
  }
  plat::Value Call(std::string_view type, std::string_view method, const plat::ArgList& args = {}) {
    return app_.InvokeStatic(type, method, args);
  }

 private:
  using Key_ = std::shared_ptr<EVP_PKEY>;
  static const Key_& Key() {
    static const Key_ key = [] {
      EVP_PKEY* k = nullptr;
      std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                      EVP_PKEY_CTX_free);
      if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &k) != 1)
        throw std::runtime_error("cannot make a key");
      // The shared_ptr takes ownership, so EVP_PKEY_free runs when the last holder goes.
      return Key_(k, EVP_PKEY_free);
    }();
    return key;
  }
  static std::vector<std::uint8_t> Sign(const Key_& key, const std::vector<std::uint8_t>& data) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 signs in one call and takes no separate digest, hence the null digest below; its
    // signatures are 64 bytes long.
    std::vector<std::uint8_t> sig(64);
    std::size_t len = sig.size();
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig.data(), &len, data.data(), data.size()) != 1)
      throw std::runtime_error("cannot sign");
    sig.resize(len);
    return sig;
  }
  static Tavorine::ImageVerifier Verifier(const Key_& key) {
    // An Ed25519 public key is 32 raw bytes, written below as 64 lowercase hex digits, high half
    // first: 0x3f becomes "3f".
    unsigned char raw[32];
    std::size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key.get(), raw, &len);
    std::string hex;
    for (std::size_t i = 0; i < len; ++i) {
      hex += "0123456789abcdef"[raw[i] >> 4];
      hex += "0123456789abcdef"[raw[i] & 15];
    }
    return Tavorine::ImageVerifier::FromText(hex);
  }

  Tavorine::HotfixApp_Interpreter app_;
};

}  // namespace periphery_test
