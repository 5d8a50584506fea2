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
//   3. the redirections of the generic data operations (QueryRecord, QueryRecords, QueryTable of
//      the data service and of a table), which take the module's record type as an argument;
//   4. the other method-delegate shapes, the function-delegate shapes and the convertors.
// Without a domain (reflection mode) HotfixBindHelper.Init does nothing and HotfixBind.Init
// raises one error before registering anything.
#include <memory>

#include "Platform/Runtime/Object.h"

namespace Tavorine {

class LuaDomain;

class HotfixBindHelper {
  PLAT_STATIC_TYPE(HotfixBindHelper, "Tavorine.HotfixBindHelper")

 public:
  static void Reflect(plat::TypeBuilder<HotfixBindHelper>& t);
  static void Init(LuaDomain* domain);
};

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
