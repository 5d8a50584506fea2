#pragma once
// A pooled view of an object's members as (name, value) pairs in fill order.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tavorine/Services/Data/Json/JsonValue.h"

namespace Tavorine {

class JsonObject {
 public:
  using Entry = std::pair<std::string, JsonValue>;

  // Every member in position order; JsonDuplicateKey when a name repeats.
  JsonObject& SetPtr(const JsonValue& value);
  // Only the members named by the keys of `map`, in the map's order.
  template <class Map>
  JsonObject& SetPtr(const JsonValue& value, const Map& map);

  // The object's member count, also after a restricted fill.
  std::uint32_t MemberCount() const { return size_; }
  // Lookups in the native object, not in the filled pairs.
  bool TryGetValue(const std::string& name, JsonValue& value) const;
  bool HasMember(const std::string& name) const;

  std::size_t Count() const { return entries_.size(); }
  const JsonValue* Find(std::string_view name) const;
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  void Recycle() noexcept;

 private:
  void Open(const JsonValue& value);
  bool AddIfPresent(const std::string& name);

  JsonValue root_;
  std::uint32_t size_ = 0;
  std::vector<Entry> entries_;
};

template <class Map>
JsonObject& JsonObject::SetPtr(const JsonValue& value, const Map& map) {
  Open(value);
  for (const auto& kv : map) AddIfPresent(kv.first);
  return *this;
}

template <class Map>
Pooled<JsonObject> JsonValue::GetObject(const Map& map) const {
  auto o = Borrow<JsonObject>();
  o->SetPtr(*this, map);
  return o;
}

}  // namespace Tavorine
