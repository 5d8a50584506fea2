#pragma once
// 128-bit identifiers with the usual text forms. Bytes are kept in the layout the text form
// implies (first group little-endian 32-bit, then two little-endian 16-bit, then 8 bytes), so
// ToByteArray matches what other runtimes produce for the same text.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plat {

class Guid {
 public:
  constexpr Guid() = default;
  explicit Guid(std::span<const std::uint8_t, 16> bytes);
  static Guid NewGuid();  // random, version 4

  // "D" (default) 8-4-4-4-12, "N" 32 digits, "B" {D}, "P" (D); lower-case.
  std::string ToString(std::string_view format = "D") const;
  // Any of the four forms, either case, blanks around. FormatError otherwise.
  static Guid Parse(std::string_view text);
  static std::optional<Guid> TryParse(std::string_view text);

  const std::array<std::uint8_t, 16>& ToByteArray() const { return b_; }
  bool IsEmpty() const { return *this == Guid(); }

  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;

 private:
  std::array<std::uint8_t, 16> b_{};
};

}  // namespace plat
