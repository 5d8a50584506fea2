#pragma once
// A holder of one mutable value; share it (e.g. through std::shared_ptr) to share the value.
#include <utility>

namespace Tavorine {

template <class T>
class Const {
 public:
  Const() = default;
  explicit Const(T value) : Value(std::move(value)) {}

  T Value{};
};

}  // namespace Tavorine
