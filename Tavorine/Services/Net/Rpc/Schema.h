#pragma once
// Run-time description of a sproto message type: its full name, its protocol tag and its fields
// in ascending tag order. Generic messages (Message) are encoded and decoded by walking it, so a
// game-rules module can declare its message types without compiled code. A schema must outlive
// every message made from it; like type descriptors, schemas are meant to live for the process.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tavorine::Sproto {

class Schema;

enum class FieldKind : std::uint8_t { Integer, Boolean, Double, String, Binary, Struct };

struct Field {
  std::string name;
  int tag = 0;
  FieldKind kind = FieldKind::Integer;
  bool array = false;
  int decimals = 0;              // integer(n): fixed point with n decimals, held as a double
  const Schema* type = nullptr;  // the element type of a struct field
};

class Schema {
 public:
  explicit Schema(std::string fullName, int tag = -1);
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

  // Appends a field; tags must ascend. Throws std::invalid_argument for a malformed field.
  Schema& Add(Field f);
  Schema& Add(std::string name, int tag, FieldKind kind, bool array = false) {
    return Add(Field{std::move(name), tag, kind, array, 0, nullptr});
  }
  Schema& AddDecimal(std::string name, int tag, int decimals, bool array = false) {
    return Add(Field{std::move(name), tag, FieldKind::Integer, array, decimals, nullptr});
  }
  Schema& AddStruct(std::string name, int tag, const Schema& type, bool array = false) {
    return Add(Field{std::move(name), tag, FieldKind::Struct, array, 0, &type});
  }

  const std::string& FullName() const { return fullName_; }
  int Tag() const { return tag_; }
  std::span<const Field> Fields() const { return fields_; }
  // Field index by name or by tag; -1 when there is none.
  int IndexOf(std::string_view name) const;
  int IndexOfTag(int tag) const;

  // The fields compiled for decoding: one small entry per field, in the same order, so a
  // decoder walks 16-byte steps and switches on one byte instead of testing kind, array and
  // decimals of each Field.
  enum class Op : std::uint8_t {
    Integer, Boolean, String, Struct, Decimal, Double,
    Integers, Booleans, Decimals, Doubles, Strings, Structs
  };
  struct Step {
    std::int32_t tag;
    Op op;
    std::uint8_t decimals;
    const Schema* type;
  };
  // Followed in memory by a step whose tag no wire field reaches, so a walk needs no end test.
  std::span<const Step> Plan() const { return {plan_.data(), plan_.size() - 1}; }

 private:
  std::string fullName_;
  int tag_;
  std::vector<Field> fields_;
  std::vector<Step> plan_;  // ends with the sentinel
};

}  // namespace Tavorine::Sproto
