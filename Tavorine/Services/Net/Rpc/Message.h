#pragma once
// A message whose fields are described by a Schema at run time and held as Values. This is how
// message types declared by the game-rules module are encoded; compiled types may use it too.
// Each field has a flat slot and a presence flag: clearing and re-decoding a message keeps the
// slots' storage (strings, arrays, child messages), so decoding a stream of messages of one
// type allocates nothing once the slots are warm.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Tavorine/Services/Net/Rpc/Schema.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"

namespace Tavorine::Sproto {

class Message;
using MessagePtr = std::unique_ptr<Message>;

// One field's value; monostate is "absent". Integers with decimals hold the real number (double);
// strings and binaries both hold bytes in a std::string; structs hold messages of the field's type.
using Value = std::variant<std::monostate, std::int64_t, bool, double, std::string, MessagePtr,
                           std::vector<std::int64_t>, std::vector<bool>, std::vector<double>,
                           std::vector<std::string>, std::vector<MessagePtr>>;

class Message : public SprotoTypeBase {
 public:
  explicit Message(const Schema& schema);

  const Schema& GetSchema() const { return *schema_; }
  int encode(SprotoStream& stream) const override;
  int Tag() const override { return schema_->Tag(); }
  std::string_view TypeName() const override { return schema_->FullName(); }
  void clear() override;

  // By field index, in the schema's order.
  const Value& Get(std::size_t field) const;
  // Throws SprotoError when the value's kind does not fit the field.
  void Set(std::size_t field, Value v);

  // By field name; an unknown name throws SprotoError.
  std::size_t Index(std::string_view name) const;
  const Value& Get(std::string_view name) const { return Get(Index(name)); }
  void Set(std::string_view name, Value v) { Set(Index(name), std::move(v)); }
  bool Has(std::string_view name) const { return Get(name).index() != 0; }
  // An absent field reads as T's default; a value of another kind throws SprotoError.
  template <class T>
  const T& As(std::string_view name) const {
    static const T kDefault{};
    const Value& v = Get(name);
    if (v.index() == 0) return kDefault;
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw SprotoError("sproto: field '" + std::string(name) + "' of " + schema_->FullName() +
                      " holds another kind of value");
  }

 protected:
  void decode(StructReader& reader) override;

 private:
  void Put(std::size_t field, Value v);
  // Decode without the virtual calls, for child messages (their type is known).
  void DecodeChild(std::span<const std::uint8_t> data, int depth);
  // Walks the struct's header against the schema's plan; returns the bytes the struct occupies.
  std::size_t DecodeStruct(std::span<const std::uint8_t> data, int depth);
  [[gnu::noinline]] void DecodeStructField(const Schema::Step& st, Value& val, int tag,
                                           std::span<const std::uint8_t> field, int depth);
  [[gnu::noinline]] void DecodeRare(const Schema::Step& st, Value& val, int tag, std::uint16_t v,
                                    std::span<const std::uint8_t> data, int depth);

  const Schema* schema_;
  std::vector<Value> values_;         // absent fields may keep an old value's storage
  // One bit per field; a message of up to 64 fields clears with one store.
  std::vector<std::uint64_t> present_;
  bool Present(std::size_t i) const { return present_[i >> 6] >> (i & 63) & 1; }
  void MarkPresent(std::size_t i) { present_[i >> 6] |= std::uint64_t(1) << (i & 63); }
  void ClearPresent() {
    if (present_.size() == 1) present_[0] = 0;
    else std::fill(present_.begin(), present_.end(), std::uint64_t(0));
  }
};

}  // namespace Tavorine::Sproto
