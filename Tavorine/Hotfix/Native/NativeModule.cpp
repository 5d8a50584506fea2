/*
 * Turns the bytes of a shared library into a loaded module and remembers it by the hash of those
 * bytes. Load hashes the image, looks the hash up, and on a miss maps the image, calls its
 * exported entry with a registrar and keeps the types the entry registered. One mutex is held from
 * lookup to insertion, so two threads with the same bytes cannot both map them.
 */
#include "Tavorine/Hotfix/Native/NativeModule.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "Platform/Base/UniqueFd.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/Native/NativeModuleAbi.h"

namespace Tavorine {
namespace {

std::string Digest(std::span<const std::uint8_t> image) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(image.data(), image.size(), md, &len, EVP_sha256(), nullptr) != 1)
    throw ModuleLoadError("cannot hash the native module image");
  // These are the raw 32 bytes of SHA-256, not hex text, so the string may contain zero bytes; it
  // serves only as a map key.
  return std::string(reinterpret_cast<const char*>(md), len);
}

[[noreturn]] void Fail(std::string_view name, std::string_view what) {
  throw ModuleLoadError(fmt::format("native module '{}': {}", name, what));
}

// The image in a sealed memory file: nobody, this process included, can change it once mapped.
void* MapFromMemory(std::span<const std::uint8_t> image, const std::string& name) {
  // Sealing must be allowed at creation, or the F_ADD_SEALS call below is refused.
  plat::UniqueFd fd(::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (fd.get() < 0) Fail(name, fmt::format("memfd_create failed: {}", std::strerror(errno)));
  if (!plat::WriteAll(fd.get(), image.data(), image.size()))
    Fail(name, fmt::format("cannot write the memory file: {}", std::strerror(errno)));
  // The seals come after the write, because F_SEAL_WRITE would refuse it, and before dlopen, so
  // what is mapped is already fixed.
  if (::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
    Fail(name, fmt::format("cannot seal the memory file: {}", std::strerror(errno)));
  std::string path = "/proc/self/fd/" + std::to_string(fd.get());
  // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first call
  // in the middle of the game.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    Fail(name, fmt::format("not a shared library this process can load ({})", why ? why : "unknown error"));
  }
  // The loader knows a module by its path, so the path must never name another file: a mapped
  // module keeps its descriptor for the life of the process.
  fd.release();
  return handle;
}

std::mutex loadedMu;
// Read and changed only with loadedMu held.
std::map<std::string, std::shared_ptr<const NativeModule>>& Loaded() {
  static std::map<std::string, std::shared_ptr<const NativeModule>> m;
  return m;
}

}  // namespace

NativeModule::NativeModule(std::string name, std::string assembly, std::vector<const plat::Type*> types)
    : name_(std::move(name)), assembly_(std::move(assembly)), types_(std::move(types)) {
  // emplace keeps the first entry, so if two types share a full name, Find gives the one
  // registered first while Types() lists both.
  for (const plat::Type* t : types_) byName_.emplace(t->FullName(), t);
}

const plat::Type* NativeModule::Find(std::string_view fullName) const {
  auto it = byName_.find(fullName);
  return it == byName_.end() ? nullptr : it->second;
}

std::shared_ptr<const NativeModule> NativeModule::Load(std::span<const std::uint8_t> image, std::string_view name) {
  std::string key = Digest(image);
  std::lock_guard lock(loadedMu);
  // The name plays no part in the match: the same bytes under a new name give the earlier module,
  // which keeps its first name.
  if (auto it = Loaded().find(key); it != Loaded().end()) return it->second;
  std::string n(name);
  // Once mapped, a module stays: its code may be referenced from anywhere (types, vtables).
  void* handle = MapFromMemory(image, n);
  auto entry = reinterpret_cast<TavHotfixEntry>(::dlsym(handle, TAV_HOTFIX_ENTRY_NAME));
  if (!entry) Fail(n, "it exports no " TAV_HOTFIX_ENTRY_NAME);
  NativeRegistrar registrar;
  // On a version mismatch the entry returns its own version without registering, so the registrar
  // is still empty when the check below throws.
  std::uint32_t abi = entry(TAV_HOTFIX_ABI_VERSION, &registrar);
  if (abi != TAV_HOTFIX_ABI_VERSION)
    Fail(n, fmt::format("it was built for ABI version {}, this host has version {}", abi, TAV_HOTFIX_ABI_VERSION));
  auto module = std::make_shared<const NativeModule>(n, registrar.Assembly(), registrar.Types());
  Loaded().emplace(std::move(key), module);
  return module;
}

}  // namespace Tavorine
