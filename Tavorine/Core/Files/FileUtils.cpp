/*
 * Computes a file's MD5 and picks between a packaged path and its hot-fix copy. The short
 * ResolveHotfixPath supplies the running application's settings to the long one, which does the
 * path work.
 */
#include "Tavorine/Core/Files/FileUtils.h"

#include <openssl/evp.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "Platform/App/Application.h"
#include "Tavorine/Core/Crypto/Crypto.h"
#include "Tavorine/Core/Errors.h"

namespace fs = std::filesystem;

namespace Tavorine {
namespace {

struct MdFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

std::string FileUtils::GetFileMd5(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw, so a missing path or a folder ends here with an empty
  // string.
  if (!fs::is_regular_file(path, ec)) return "";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(errno, std::generic_category(), "cannot read " + path);
  std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw CryptoError("MD5 unavailable: this OpenSSL offers no MD5 digest");
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    // The last read usually comes up short and fails the stream, yet gcount still holds its bytes,
    // so they are hashed before the loop test.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw FileError(EIO, std::generic_category(), "cannot read " + path);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(ctx.get(), md, &n);
  return crypto::ToHex({md, n});
}

std::string FileUtils::ResolveHotfixPath(std::string_view path, std::string_view contentFolder,
                                         const VersionSettings& version, std::int32_t hotfixNumber) {
  std::string given(path);
  if (hotfixNumber == 0) return given;
  // The separator test keeps sibling folders out: with "/app/data", "/app/data2/x" is returned as
  // given, and so is "/app/data/", which has nothing after the slash.
  if (path.size() <= contentFolder.size() + 1 || !path.starts_with(contentFolder) ||
      path[contentFolder.size()] != '/')
    return given;
  std::string candidate = VersionUtil::HotfixRuntimePath(version, hotfixNumber) + "/" +
                          std::string(path.substr(contentFolder.size() + 1));
  std::error_code ec;
  if (!fs::is_regular_file(candidate, ec)) return given;
  return "file://" + candidate;
}

std::string FileUtils::ResolveHotfixPath(std::string_view path) {
  std::int32_t hotfix = VersionUtil::HotfixNumber();
  // Without a hot-fix the platform path and version are not looked up.
  if (hotfix == 0) return std::string(path);
  return ResolveHotfixPath(path, plat::Application::streamingAssetsPath(), VersionUtil::Current(), hotfix);
}

}  // namespace Tavorine
