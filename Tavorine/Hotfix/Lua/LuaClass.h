#pragma once
// What the host keeps of one class or enum a Lua module declared.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Tavorine/Hotfix/NameMap.h"

namespace plat {
class Type;
}

namespace Tavorine {

struct LuaClass {
  std::string name;
  bool isEnum = false;
  const LuaClass* base = nullptr;             // module base class
  const plat::Type* frameworkBase = nullptr;  // declared framework base, own or inherited
  plat::Type* type = nullptr;                 // its descriptor in the type registry
  // Registry references of the Lua side's tables (never replaced, only filled).
  int classRef = -1, methodsRef = -1, staticsRef = -1, valuesRef = -1;

  // Resolved methods by name, then (parameter count, function reference or LUA_NOREF).
  using Slots = std::vector<std::pair<std::size_t, int>>;
  mutable NameMap<Slots> methodCache, staticCache;
  mutable std::uint64_t cacheGeneration = 0;
  // (name, parameter count, static) already in the descriptor.
  std::set<std::tuple<std::string, std::size_t, bool>> mirrored;
  std::vector<std::size_t> ctorArities;
};

}  // namespace Tavorine
