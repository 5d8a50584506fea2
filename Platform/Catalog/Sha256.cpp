/*
 * Hashes a memory block or a file with OpenSSL's EVP digest API and returns the digest as 64 hex
 * digits. Both entry points go through Begin, updates and Finish, and the context is freed on
 * every path, exceptions included.
 */
#include "Platform/Catalog/Sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include "Platform/Base/Hex.h"

namespace plat {
namespace {

struct MdFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Md = std::unique_ptr<EVP_MD_CTX, MdFree>;

Md Begin() {
  Md ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
  return ctx;
}

std::string Finish(EVP_MD_CTX* ctx) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_DigestFinal_ex(ctx, d, &n);
  return hex::Encode({d, n});
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  Md ctx = Begin();
  EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
  return Finish(ctx.get());
}

std::string Sha256HexOfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
  Md ctx = Begin();
  char buf[64 * 1024];
  while (in) {
    in.read(buf, sizeof buf);
    // The last read usually comes up short and sets eof and fail, yet its bytes still count.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets failbit as well, so only badbit tells a real read error.
  if (in.bad()) throw std::runtime_error("cannot read " + file.string());
  return Finish(ctx.get());
}

}  // namespace plat
