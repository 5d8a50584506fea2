/*
 * Gives the hot-fix tests real Ed25519 signatures, so image checks run against genuine keys.
 * TestKey makes a pair in its constructor, Sign covers the raw image bytes, and the public half is
 * exported as hex, which Verifier parses, or as PEM. Key shares one pair across the program, so
 * whatever it signs can be checked anywhere in the same run, but not in the next.
 */
#include "HotfixTestSupport.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hotfix_test {

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes ReadBinary(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  Bytes out(std::filesystem::file_size(p));
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
  return out;
}

TestKey::TestKey() {
  EVP_PKEY* k = nullptr;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                  EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &k) != 1)
    throw std::runtime_error("cannot make a test key");
  // The deleter frees the key with the last owner, so copies of a TestKey share one pair.
  key_.reset(k, EVP_PKEY_free);
}

Bytes TestKey::Sign(const Bytes& image) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  Bytes sig(64);
  std::size_t len = sig.size();
  // No digest is named because Ed25519 hashes internally and signs in one call; len goes in as the
  // buffer size of 64 and comes out as the length written.
  if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
      EVP_DigestSign(ctx.get(), sig.data(), &len, image.data(), image.size()) != 1)
    throw std::runtime_error("cannot sign");
  sig.resize(len);
  return sig;
}

std::string TestKey::PublicHex() const {
  unsigned char raw[32];
  std::size_t len = sizeof raw;
  EVP_PKEY_get_raw_public_key(key_.get(), raw, &len);
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < len; ++i) {
    // High half first, so the byte 0xa7 becomes "a7".
    out += digits[raw[i] >> 4];
    out += digits[raw[i] & 15];
  }
  return out;
}

std::string TestKey::PublicPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), key_.get());
  char* data = nullptr;
  long n = BIO_get_mem_data(bio.get(), &data);
  // The data still belongs to the BIO, which is freed on return, so it is copied here.
  return std::string(data, std::size_t(n));
}

const TestKey& Key() {
  static const TestKey k;
  return k;
}

std::string ConsoleCapture::All() const {
  std::string out;
  for (const Line& l : Lines()) out += l.text + "\n";
  return out;
}

}  // namespace hotfix_test
