/*
 * Turns JSON text into platform values shaped by a target type. ToObject parses the text, then
 * ReadValue picks a reader by the JSON kind, and the array, map and object readers call ReadValue
 * again for what they contain. An empty Value means "nothing read" throughout. Two static caches
 * keyed by type address are filled without a lock, so calls must not overlap on different threads.
 */
#include "Tavorine/Services/Data/RcJson/RcJson.h"

#include <map>
#include <unordered_map>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeOf.h"
#include "Tavorine/Services/Data/Json/Document.h"
#include "Tavorine/Services/Data/Json/JsonArray.h"
#include "Tavorine/Services/Data/Json/JsonObject.h"
#include "Tavorine/Services/Data/Text/CellText.h"

namespace Tavorine {
namespace {

using FieldMap = std::map<std::string, const plat::Member*>;

// Member maps and element types are worked out once per type and kept for the process.
const FieldMap& FieldsOf(const plat::Type& t) {
  // ReadObject holds the returned reference while nested reads add more types. That works because
  // unordered_map keeps its elements in place when it rehashes; a container that moves them would
  // break it.
  static std::unordered_map<const plat::Type*, FieldMap> typeMap;
  auto it = typeMap.find(&t);
  if (it != typeMap.end()) return it->second;
  FieldMap m;
  for (const plat::Member* f : PublicInstanceFields(t)) m[f->name] = f;
  return typeMap.emplace(&t, std::move(m)).first->second;
}

const char* TF(bool b) { return b ? "True" : "False"; }

enum class NumberTarget { Int32, Int64, Single, Double, None };

// Built-in types are matched by address. Host enums read as Int32, but a module's enum gives None,
// so a number meant for one is logged and reads as nothing.
NumberTarget TargetOf(const plat::Type& t) {
  using plat::Builtin;
  static const plat::Type* const i32 = &plat::BuiltinType(Builtin::Int32);
  static const plat::Type* const i64 = &plat::BuiltinType(Builtin::Int64);
  static const plat::Type* const f32 = &plat::BuiltinType(Builtin::Single);
  static const plat::Type* const f64 = &plat::BuiltinType(Builtin::Double);
  if (&t == i32 || (t.IsEnum() && !t.IsModule())) return NumberTarget::Int32;
  if (&t == i64) return NumberTarget::Int64;
  if (&t == f32) return NumberTarget::Single;
  if (&t == f64) return NumberTarget::Double;
  return NumberTarget::None;
}

plat::Value ReadNumber(const plat::Type& t, const JsonValue& v) {
  switch (TargetOf(t)) {
    case NumberTarget::Int32:
      // The order matters: the plain 32-bit read is tried before the narrowing one. 4294967301 is
      // 2^32 + 5, so it gives 5.
      if (v.IsInt()) return plat::Value(v.ToInt());
      // A 64-bit number keeps its low 32 bits.
      if (v.IsLong()) return plat::Value(static_cast<std::int32_t>(static_cast<std::uint64_t>(v.ToLong())));
      break;
    case NumberTarget::Int64:
      if (v.IsLong()) return plat::Value(v.ToLong());
      break;
    case NumberTarget::Single:
      if (v.IsFloat()) return plat::Value(v.ToFloat());
      if (v.IsInt()) return plat::Value(static_cast<float>(v.ToInt()));
      break;
    case NumberTarget::Double:
      if (v.IsDouble()) return plat::Value(v.ToDouble());
      if (v.IsInt()) return plat::Value(static_cast<double>(v.ToInt()));
      break;
    case NumberTarget::None: break;
  }
  // Reached when the target is not numeric or the number fits none of its tests; the read goes on
  // with an empty value and does not throw.
  plat::Console::Info(std::string("isInt :") + TF(v.IsInt()) + "  isLong :" + TF(v.IsLong()) + "  isFloat:" +
                      TF(v.IsFloat()) + " isDouble:" + TF(v.IsDouble()) + "   " + t.Name());
  plat::Console::Error("ReadValue no gess type:" + t.Name());
  return {};
}

plat::Value ReadArray(const plat::Type& t, const JsonValue& v, const Instantiator& make) {
  const std::int32_t n = v.Size();
  const bool isArray = t.Kind() == plat::TypeKind::Array;
  const plat::Type* element = isArray ? t.Element() : rcjson::getEMType(t);
  // Checked before the size, so a type that is no list is reported even for an empty JSON array.
  // An array type without an element type passes, and its items stay empty.
  if (!isArray && !element)
    throw plat::InvalidCastError("Unable to cast object of type '" + t.FullName() + "' to type 'System.Collections.IList'.");
  // An empty JSON array reads as nothing, not as an empty list.
  if (n == 0) return {};
  std::vector<plat::Value> items;
  items.reserve(static_cast<std::size_t>(n));
  {
    // An element that reads as nothing still takes its place, which keeps the indexes: [1,true,3]
    // read as Int32 gives three items, the middle one empty.
    auto view = v.GetArray();
    for (JsonValue e : *view)
      items.push_back(element ? rcjson::ReadValue(*element, e, make) : plat::Value());
  }
  return isArray ? plat::Value::Array(std::move(items), element) : plat::Value::List(std::move(items), element);
}

// A JSON object read into a map type fills its entries, each key read as the key type.
plat::Value ReadMap(const plat::Type& t, const JsonValue& v, const Instantiator& make) {
  std::vector<std::pair<plat::Value, plat::Value>> entries;
  auto view = v.GetObject();
  for (const auto& [name, value] : *view) {
    plat::Value key(name);
    // For an Int32 key type the name "12" becomes the number 12; with key types other than the two
    // integers the name stays a string.
    if (t.Key() == &plat::BuiltinType(plat::Builtin::Int32))
      key = plat::Value(CellText::ParseInteger<std::int32_t>(name));
    else if (t.Key() == &plat::BuiltinType(plat::Builtin::Int64))
      key = plat::Value(CellText::ParseInteger<std::int64_t>(name));
    entries.emplace_back(std::move(key), t.Element() ? rcjson::ReadValue(*t.Element(), value, make) : plat::Value());
  }
  return plat::Value::Map(std::move(entries), t.Key(), t.Element());
}

plat::Value ReadObject(const plat::Type& t, const JsonValue& v, const Instantiator& make) {
  // Maps branch off before make is called, since their entries come from the JSON names and not
  // from declared fields. An empty object therefore gives an empty map, unlike an empty array.
  if (t.Kind() == plat::TypeKind::Map) return ReadMap(t, v, make);
  plat::Value inst = make(t);
  const FieldMap& fields = FieldsOf(t);
  auto view = v.GetObject(fields);
  // The view holds the members in the map's order, so one forward walk pairs them up.
  auto it = fields.begin();
  // The inner walk has no end test: it needs each name in the view to be a key of fields, in
  // ascending order. With fields a, b, c and JSON members c, a, the view gives a, then c, and the
  // walk skips b.
  for (const auto& [name, value] : *view) {
    while (it->first != name) ++it;
    const plat::Member* f = it->second;
    plat::Value x = rcjson::ReadValue(*f->type, value, make);
    // A value that reads as nothing leaves the field as constructed.
    if (!x.IsNull()) f->Set(inst, x);
  }
  return inst;
}

}  // namespace

void rcjson::Reflect(plat::TypeBuilder<rcjson>& t) {
  t.StaticFn("ToObject", [](std::string jsondata, const plat::Type* value_type) {
     if (!value_type) throw plat::ArgumentNullError("Tavorine.rcjson.ToObject: no value type given");
     return ToObject(jsondata, *value_type);
   }).Names({"jsondata", "value_type"});
}

plat::Value rcjson::ToObject(const std::string& jsondata, const plat::Type& value_type, const Instantiator& make) {
  // The document has to outlive the read, because the values reached from Root() refer to it.
  auto doc = Document::Parse(jsondata);
  return ReadValue(value_type, doc->Root(), make);
}

// The JSON kind decides the reader, not the target type: a JSON string comes back as a string
// whatever t is.
plat::Value rcjson::ReadValue(const plat::Type& t, const JsonValue& v, const Instantiator& make) {
  if (!v.ptr()) return {};
  switch (v.GetValueType()) {
    case JsonType::Number: return ReadNumber(t, v);
    case JsonType::String: return plat::Value(v.ToString());
    case JsonType::Array: return ReadArray(t, v, make);
    case JsonType::Object: return ReadObject(t, v, make);
    default: return {};  // true and false read as nothing
  }
}

// Null for types other than lists and arrays, which ReadArray takes as "not a list". A cached null
// is not used as an answer, so such a type is worked out again on each call.
const plat::Type* rcjson::getEMType(const plat::Type& t) {
  static std::unordered_map<const plat::Type*, const plat::Type*> typeEm;
  if (auto it = typeEm.find(&t); it != typeEm.end() && it->second) return it->second;
  const plat::Type* e =
      (t.Kind() == plat::TypeKind::List || t.Kind() == plat::TypeKind::Array) ? t.Element() : nullptr;
  typeEm[&t] = e;
  return e;
}

}  // namespace Tavorine
