#pragma once
// A native game-rules module loaded from its image bytes: written to a sealed memory file and
// mapped from there (memfd_create, dlopen of /proc/self/fd/N), never written to disk and never
// unloaded. Loading the same bytes again gives the module already loaded.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tavorine/Hotfix/NameMap.h"

namespace plat {
class Type;
}

namespace Tavorine {

class NativeModule {
 public:
  // ModuleLoadError when the bytes are not a shared library the process can map, export no
  // entry, or were built for another ABI version. Check the image's signature first.
  static std::shared_ptr<const NativeModule> Load(std::span<const std::uint8_t> image, std::string_view name);

  const std::string& Name() const { return name_; }
  const std::string& Assembly() const { return assembly_; }
  // In registration order.
  const std::vector<const plat::Type*>& Types() const { return types_; }
  const plat::Type* Find(std::string_view fullName) const;

  NativeModule(std::string name, std::string assembly, std::vector<const plat::Type*> types);

 private:
  std::string name_, assembly_;
  std::vector<const plat::Type*> types_;
  NameMap<const plat::Type*> byName_;
};

}  // namespace Tavorine
