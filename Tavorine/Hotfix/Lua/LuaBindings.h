#pragma once
// What the interpreter set-up (HotfixBind.Init, run by the game-rules module) registered on one
// domain: the cross-binding adaptors, the delegate shapes a Lua function may take where the host
// expects a callback, the convertors to the host's named callback types, the value types Lua
// code uses with operators, and the redirected generic operations. Every registration is logged
// in order, so the set-up's order can be checked.
//
// Until the set-up registers its first shape a domain admits a Lua function as a callback of any
// shape (a module without the set-up, and the host's own tests); from then on only the shapes
// and convertor targets it registered: another shape is an error at the call that hands the
// function over, naming the shape.
#include <cstdint>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/Value.h"

namespace Tavorine {

class LuaBindings {
 public:
  enum class Kind : std::uint8_t { Adaptor, MethodShape, FunctionShape, Convertor, ValueType, Redirection };
  struct Entry {
    Kind kind;
    std::string name;
  };

  void Log(Kind kind, std::string name) { log_.push_back({kind, std::move(name)}); }
  const std::vector<Entry>& Entries() const { return log_; }

  // A delegate shape by its C++ signature (void(A...) for a method shape, R(A...) for a
  // function shape); registering one again only logs it again.
  void AddShape(Kind kind, const std::type_info& sig, std::string name);
  // Another C++ signature the host uses for the same shape (a text by value or by reference);
  // not logged.
  void AddShapeAlias(const std::type_info& sig, std::string name) { shapes_.try_emplace(std::type_index(sig), std::move(name)); }
  // A named callback type made from a registered shape; `wraps` void() needs no shape.
  void AddConvertor(std::string target, const std::type_info& targetSig, const std::type_info& wraps);
  bool HasShape(const std::type_info& sig) const { return shapes_.contains(sig); }
  // Raises plat::InvalidOperationError when a Lua function may not become a callback of `sig`.
  void Admit(const std::type_info& sig) const;

  void BindValueType(plat::ValueKind kind, std::string name);
  bool ValueTypeBound(plat::ValueKind kind) const { return (bound_ >> unsigned(kind)) & 1u; }

 private:
  std::vector<Entry> log_;
  std::unordered_map<std::type_index, std::string> shapes_;
  std::unordered_map<std::type_index, std::type_index> convertors_;  // target -> wrapped shape
  std::uint64_t bound_ = 0;
};

const char* KindName(LuaBindings::Kind kind);
// A C++ signature as people read it: "void (int, float)".
std::string SignatureText(const std::type_info& sig);

}  // namespace Tavorine
