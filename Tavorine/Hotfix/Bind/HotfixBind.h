#pragma once
// The interpreter set-up the game-rules module runs once on its domain (the value of
// IHotFixService.GetAppdomain), before it derives from framework classes or hands the host its
// functions as callbacks. Nothing in the client calls it.
//
// HotfixBind.Init, in this order:
//   1. HotfixBindHelper.Init: the seven cross-binding adaptors, then the first method-delegate
//      shapes;
//   2. the value-type binders of the 3-D vector, the rotation and the 2-D vector (operators and
//      members in Lua);
//   3. the redirections of the generic operations, which take the module's record type as an
//      argument: the JSON mapper's ToObject, QueryRecord, QueryRecords and QueryTable of the data
//      service and of a table, and the database connection's ORM;
//   4. the other method-delegate shapes, the function-delegate shapes and the convertors.
// Without a domain (reflection mode) HotfixBindHelper.Init does nothing and HotfixBind.Init
// raises one error before registering anything.
#include <memory>
#include <span>

#include "Platform/Runtime/Object.h"

namespace Tavorine {

class LuaDomain;

class HotfixBindHelper {
  PLAT_STATIC_TYPE(HotfixBindHelper, "Tavorine.HotfixBindHelper")

 public:
  static void Reflect(plat::TypeBuilder<HotfixBindHelper>& t);
  static void Init(LuaDomain* domain);
};

// One redirected generic operation: a by-name method that takes the record type as an argument.
struct Redirection {
  const char* type;
  const char* method;
};
// Step 3 over its list: logs, in order, each target whose type offers its method by name (a
// library not linked into the program offers none).
void RegisterRedirections(LuaDomain& domain, std::span<const Redirection> targets);

}  // namespace Tavorine

namespace HotfixBind {

class HotfixBind {
  PLAT_STATIC_TYPE(HotfixBind, "HotfixBind.HotfixBind")

 public:
  static void Reflect(plat::TypeBuilder<HotfixBind>& t);
  static void Init(Tavorine::LuaDomain* domain);
  static void RegisterValueTypeBinder(Tavorine::LuaDomain* domain);
  // Does nothing: HotfixBindHelper.Init registers the adaptors.
  static void RegisterCrossBindingAdaptor(Tavorine::LuaDomain* domain);
  static void RegisterMethodRedirection(Tavorine::LuaDomain* domain);
  static void RegisterDelegates(Tavorine::LuaDomain* domain);
};

}  // namespace HotfixBind
