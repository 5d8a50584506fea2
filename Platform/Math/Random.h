#pragma once
// Seedable xorshift128 generator. `Random` is the process-wide instance (main thread only);
// `RandomGenerator` is for code that needs its own reproducible stream.
#include <cstdint>

#include "Platform/Math/Quaternion.h"

namespace plat {

class RandomGenerator {
 public:
  struct State {
    std::uint32_t x, y, z, w;
  };

  explicit RandomGenerator(std::uint32_t seed = 0) { InitState(seed); }

  void InitState(std::uint32_t seed) {
    s_.x = seed;
    s_.y = s_.x * 1812433253u + 1u;
    s_.z = s_.y * 1812433253u + 1u;
    s_.w = s_.z * 1812433253u + 1u;
  }
  State state() const { return s_; }
  // An all-zero state would stick at zero; it is replaced by the seed-0 state.
  void SetState(const State& s) {
    if ((s.x | s.y | s.z | s.w) == 0)
      InitState(0);
    else
      s_ = s;
  }

  std::uint32_t NextU32() {
    std::uint32_t t = s_.x ^ (s_.x << 11);
    s_.x = s_.y;
    s_.y = s_.z;
    s_.z = s_.w;
    s_.w = s_.w ^ (s_.w >> 19) ^ t ^ (t >> 8);
    return s_.w;
  }

  // [0, 1], both ends reachable.
  float value() { return static_cast<float>(NextU32() & 0x7FFFFFu) * (1.0f / 8388607.0f); }
  // [a, b); a when b <= a.
  int Range(int a, int b) {
    if (b <= a) return a;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>((NextU32() * span) >> 32));
  }
  // Between a and b inclusive, in either order; exactly a when a == b.
  float Range(float a, float b) {
    if (a == b) return a;
    float t = value();
    float r = a * (1.0f - t) + b * t;
    return Mathf::Clamp(r, Mathf::Min(a, b), Mathf::Max(a, b));
  }

  Vector2 insideUnitCircle();
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  // Uniformly distributed rotation.
  Quaternion rotation();

 private:
  State s_{};
};

struct Random {
  // Seeded from the system entropy source on first use.
  static RandomGenerator& Global();
  static void InitState(std::uint32_t seed) { Global().InitState(seed); }
  static RandomGenerator::State state() { return Global().state(); }
  static void SetState(const RandomGenerator::State& s) { Global().SetState(s); }
  static float value() { return Global().value(); }
  static int Range(int a, int b) { return Global().Range(a, b); }
  static float Range(float a, float b) { return Global().Range(a, b); }
  static Vector2 insideUnitCircle() { return Global().insideUnitCircle(); }
  static Vector3 insideUnitSphere() { return Global().insideUnitSphere(); }
  static Vector3 onUnitSphere() { return Global().onUnitSphere(); }
  static Quaternion rotation() { return Global().rotation(); }
};

}  // namespace plat
