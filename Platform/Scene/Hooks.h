#pragma once
// Which per-frame callbacks a component type implements, worked out from its C++ type so that
// the frame loop only visits components that have something to do.
#include <cstdint>
#include <type_traits>

namespace plat {

class Component;

enum HookBit : std::uint8_t {
  kHookStart = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookUpdate = 1u << 2,
  kHookLateUpdate = 1u << 3,
  kHookOnGUI = 1u << 4,
};
inline constexpr std::uint8_t kAllHooks = 0x1f;
inline constexpr int kHookListCount = 5;  // one dispatch list per bit, in bit order

namespace detail {

using HookFn = void();

// True unless T still has Component's own declaration. A hook that is not accessible from here
// (declared private in T) counts as implemented: visiting it costs a call, missing it is a bug.
#define PLAT_SCENE_OVERRIDES(T, fn)                                                      \
  [] {                                                                                 \
    if constexpr (requires { &T::fn; })                                                \
      return !std::is_same_v<decltype(&T::fn), void (::plat::Component::*)()>;          \
    else                                                                               \
      return true;                                                                     \
  }()

template <class T>
constexpr std::uint8_t HookMaskOf() {
  std::uint8_t m = 0;
  if (PLAT_SCENE_OVERRIDES(T, Start)) m |= kHookStart;
  if (PLAT_SCENE_OVERRIDES(T, FixedUpdate)) m |= kHookFixedUpdate;
  if (PLAT_SCENE_OVERRIDES(T, Update)) m |= kHookUpdate;
  if (PLAT_SCENE_OVERRIDES(T, LateUpdate)) m |= kHookLateUpdate;
  if (PLAT_SCENE_OVERRIDES(T, OnGUI)) m |= kHookOnGUI;
  return m;
}

#undef PLAT_SCENE_OVERRIDES

}  // namespace detail
}  // namespace plat
