/*
 * The functions that add shapes, convertors and value types each fill a lookup and append to one
 * log; Admit reads the lookups alone. It resolves a convertor's wrapped signature only when asked,
 * so a convertor may be registered before its shape.
 */
#include "Tavorine/Hotfix/Lua/LuaBindings.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "Platform/Runtime/Errors.h"

namespace Tavorine {

const char* KindName(LuaBindings::Kind kind) {
  switch (kind) {
    case LuaBindings::Kind::Adaptor: return "adaptor";
    case LuaBindings::Kind::MethodShape: return "method-shape";
    case LuaBindings::Kind::FunctionShape: return "function-shape";
    case LuaBindings::Kind::Convertor: return "convertor";
    case LuaBindings::Kind::ValueType: return "value-type";
    case LuaBindings::Kind::Redirection: return "redirection";
  }
  return "?";
}

std::string SignatureText(const std::type_info& sig) {
  int status = 0;
  // The demangler returns malloc memory, hence the free deleter; on failure the mangled name is
  // used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(sig.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(sig.name());
}

void LuaBindings::AddShape(Kind kind, const std::type_info& sig, std::string name) {
  // The first name given for a signature stays. It is copied here because the log takes the string
  // next.
  shapes_.try_emplace(std::type_index(sig), name);
  Log(kind, std::move(name));
}

void LuaBindings::AddConvertor(std::string target, const std::type_info& targetSig, const std::type_info& wraps) {
  // Unlike a shape, a repeated target replaces its earlier wrapped signature.
  convertors_.insert_or_assign(std::type_index(targetSig), std::type_index(wraps));
  Log(Kind::Convertor, std::move(target));
}

void LuaBindings::Admit(const std::type_info& sig) const {
  if (shapes_.empty() || sig == typeid(void())) return;  // not set up; the parameterless action always fits
  if (shapes_.contains(sig)) return;
  // Follows one step only: a target wrapping another convertor's target is refused unless that one
  // is also a shape.
  if (auto it = convertors_.find(sig); it != convertors_.end())
    if (it->second == typeid(void()) || shapes_.contains(it->second)) return;
  throw plat::InvalidOperationError(fmt::format(
      "a Lua function cannot be used as a callback of shape '{}': the interpreter set-up registered no such "
      "delegate shape or convertor",
      SignatureText(sig)));
}

void LuaBindings::BindValueType(plat::ValueKind kind, std::string name) {
  // One bit per kind, so kind 3 sets 0x8; kinds must stay below 64.
  bound_ |= std::uint64_t(1) << unsigned(kind);
  Log(Kind::ValueType, std::move(name));
}

}  // namespace Tavorine
