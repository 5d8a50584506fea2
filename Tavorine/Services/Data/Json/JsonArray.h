#pragma once
// A pooled view of an array's elements. Elements are addressed by stride from the first one,
// without a native call per element.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Tavorine/Services/Data/Json/JsonValue.h"

namespace Tavorine {

class JsonArray {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JsonValue;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = JsonValue;

    Iterator() = default;
    Iterator(const JsonArray* a, std::uint32_t i) : a_(a), i_(i) {}
    JsonValue operator*() const { return a_->At(i_); }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator t = *this;
      ++i_;
      return t;
    }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }

   private:
    const JsonArray* a_ = nullptr;
    std::uint32_t i_ = 0;
  };

  // JsonInvalidOperation "Not Array Type." for any other value.
  JsonArray& SetPrt(const JsonValue& value);
  std::uint32_t Length() const { return size_; }
  // JsonIndexOutOfRange unless 0 <= index < Length().
  JsonValue operator[](std::int32_t index) const;
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size_); }

  void Recycle() noexcept;

 private:
  JsonValue At(std::uint32_t i) const;

  const Document* doc_ = nullptr;
  std::uint32_t gen_ = 0;
  std::uint64_t begin_ = 0;
  std::uint32_t elementSize_ = 0;
  std::uint32_t size_ = 0;
};

}  // namespace Tavorine
