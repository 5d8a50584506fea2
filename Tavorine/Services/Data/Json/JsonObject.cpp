/*
 * Fills a pooled view with an object's members as name and value pairs. Open checks the source,
 * clears old pairs and records the root and member count; both SetPtr forms start with it, then
 * one walks every position and the other looks up chosen names. Find searches the filled pairs,
 * whereas TryGetValue and HasMember ask the native object.
 */
#include "Tavorine/Services/Data/Json/JsonObject.h"

#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "Tavorine/Services/Data/Json/Dll.h"
#include "Tavorine/Services/Data/Json/JsonErrors.h"

namespace Tavorine {
namespace {

struct CFree {
  void operator()(char* p) const noexcept { std::free(p); }
};

}  // namespace

void JsonObject::Open(const JsonValue& value) {
  value.Check();
  // Cleared before the type test, so a failed fill leaves no pairs from an earlier one.
  entries_.clear();
  std::uint32_t n = 0;
  if (!_rapidjson_get_object_member_count(value.ptr(), &n)) throw JsonInvalidOperation("Not Object Type.");
  root_ = value;
  size_ = n;
}

JsonObject& JsonObject::SetPtr(const JsonValue& value) {
  Open(value);
  entries_.reserve(size_);
  std::unordered_set<std::string_view> seen;
  for (std::uint32_t i = 0; i < size_; ++i) {
    char* name = nullptr;
    rj_handle h = nullptr;
    if (!_rapidjson_get_key_value_pair_by_object_index(root_.ptr(), i, &name, &h))
      throw JsonInvalidOperation("Not Object Type.");
    // Takes over the C string at once, so it is freed even if building the entry throws.
    std::unique_ptr<char, CFree> owned(name);
    entries_.emplace_back(std::string(owned.get()), JsonValue(root_.doc(), root_.generation(), h));
    // Reserved up front, so the names do not move while the set refers to them.
    if (!seen.insert(entries_.back().first).second) {
      // Copied out first, because clear() destroys the string that the message needs.
      std::string dup = entries_.back().first;
      entries_.clear();
      throw JsonDuplicateKey("An item with the same key has already been added. Key: " + dup);
    }
  }
  return *this;
}

bool JsonObject::AddIfPresent(const std::string& name) {
  rj_handle h = nullptr;
  if (!DLL::TryGet(root_.ptr(), name, h)) return false;
  entries_.emplace_back(name, JsonValue(root_.doc(), root_.generation(), h));
  return true;
}

bool JsonObject::TryGetValue(const std::string& name, JsonValue& value) const {
  root_.Check();
  rj_handle h = nullptr;
  const bool ok = _rapidjson_get_key_value_by_object(root_.ptr(), name.c_str(), &h);
  // A miss resets the caller's value to an empty one, so no earlier result lingers in it.
  value = ok ? JsonValue(root_.doc(), root_.generation(), h) : JsonValue();
  return ok;
}

bool JsonObject::HasMember(const std::string& name) const {
  JsonValue v;
  return TryGetValue(name, v);
}

// Linear scan; the returned pointer holds only until the next fill or Recycle.
const JsonValue* JsonObject::Find(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.first == name) return &e.second;
  return nullptr;
}

void JsonObject::Recycle() noexcept {
  entries_.clear();
  root_ = JsonValue();
  size_ = 0;
}

}  // namespace Tavorine
