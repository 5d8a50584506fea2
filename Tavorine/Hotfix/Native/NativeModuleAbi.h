#pragma once
// What a native game-rules module is built against. The module is a shared library that links
// none of the runtime: it resolves the runtime against the program that loads it, so it is built
// by the same compiler, with the same flags, against the same headers. It exports one C entry,
// written with TAV_HOTFIX_MODULE, which registers its types once the host has checked that both
// were built for the same ABI version:
//
//   class Game : public plat::Object {
//     TAV_NATIVE_TYPE(Game, plat::Object)
//    public:
//     void Update();
//     static void Reflect(plat::TypeBuilder<Game>& t) { t.Method("Update", &Game::Update); }
//   };
//   TAV_HOTFIX_MODULE("Hotfix.Native", r) { r.Class<Game>("Hotfix.Game"); }
//
// TAV_NATIVE_TYPE stands where PLAT_TYPE would, without registering anything when the library
// is mapped: registration waits for the entry. Register base classes before derived ones.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Runtime/TypeRegistry.h"

// Bumped whenever what crosses the boundary (runtime headers, this file) changes.
#define TAV_HOTFIX_ABI_VERSION 1u
#define TAV_HOTFIX_ENTRY tav_hotfix_module_entry
#define TAV_HOTFIX_ENTRY_NAME "tav_hotfix_module_entry"

namespace Tavorine {

template <class T>
struct NativeTypeSlot {
  static inline const plat::Type* type = nullptr;
};

template <class T>
const plat::Type& NativeTypeOf() {
  if (!NativeTypeSlot<T>::type)
    throw plat::TypeLoadError("a native module type was used before its module registered it");
  return *NativeTypeSlot<T>::type;
}

class NativeRegistrar {
 public:
  // A newer module of the same assembly takes over lookups by that assembly.
  void Begin(std::string_view assembly) {
    assembly_ = assembly;
    plat::TypeRegistry::Get().UnloadAssembly(assembly_);
  }
  template <class Self>
  plat::Type& Class(std::string_view fullName) {
    using Base = typename Self::Super;
    const plat::Type& t = plat::detail::DefineClass<Self, Base>(fullName, assembly_, plat::TypeOrigin::Module);
    NativeTypeSlot<Self>::type = &t;
    types_.push_back(&t);
    return const_cast<plat::Type&>(t);
  }
  const std::string& Assembly() const { return assembly_; }
  const std::vector<const plat::Type*>& Types() const { return types_; }

 private:
  std::string assembly_;
  std::vector<const plat::Type*> types_;
};

}  // namespace Tavorine

// The entry: returns the module's ABI version and registers only when it equals the host's.
using TavHotfixEntry = std::uint32_t (*)(std::uint32_t hostAbi, Tavorine::NativeRegistrar* registrar);

#define TAV_NATIVE_TYPE(Self, BaseT)                                                     \
 public:                                                                                 \
  using Super = BaseT;                                                                   \
  static const ::plat::Type& StaticType() { return ::Tavorine::NativeTypeOf<Self>(); }  \
  const ::plat::Type& GetType() const override { return StaticType(); }                 \
                                                                                         \
 private:

#define TAV_HOTFIX_MODULE(Assembly, registrar)                                                   \
  static void TavHotfixRegister(::Tavorine::NativeRegistrar& registrar);                         \
  extern "C" __attribute__((visibility("default"))) std::uint32_t TAV_HOTFIX_ENTRY(             \
      std::uint32_t hostAbi, ::Tavorine::NativeRegistrar* r) {                                   \
    if (hostAbi == TAV_HOTFIX_ABI_VERSION) {                                                     \
      r->Begin(Assembly);                                                                        \
      TavHotfixRegister(*r);                                                                     \
    }                                                                                            \
    return TAV_HOTFIX_ABI_VERSION;                                                               \
  }                                                                                              \
  static void TavHotfixRegister(::Tavorine::NativeRegistrar& registrar)
