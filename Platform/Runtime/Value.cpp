/*
 * Holds one dynamically typed value in a variant and implements building, inspecting, converting
 * and comparing it. The factories store an alternative in v_, Kind() turns its index into a
 * ValueKind, and the type, text and number reads switch on that kind; a number read with no
 * conversion ends in ThrowCast. Null shared pointers become Null on the way in, so later reads
 * dereference the stored ones untested. Copies of a value share one byte array, array, list or
 * map, so a change made through one copy shows in the others. A scene object may die while a value
 * still refers to it, so its handle is tested before the object is touched.
 */
#include "Platform/Runtime/Value.h"

#include <cmath>

#include <fmt/format.h>

#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/ScriptObject.h"
#include "Platform/Runtime/Text.h"

namespace plat {

// A null pointer leaves v_ at its first alternative, which makes the value Null. GetType and
// ToString rely on this, because they dereference the stored pointer without a test.
Value::Value(std::shared_ptr<Object> o) {
  if (o) v_ = std::move(o);
}

Value::Value(std::shared_ptr<ScriptObject> s) {
  if (s) v_ = std::move(s);
}

// Unsigned 64-bit input lives in the signed Int64 alternative, so 9223372036854775807 is the
// largest number accepted. 9223372036854775808 throws here; a plain cast would turn it negative.
std::int64_t Value::CheckedU64(std::uint64_t u) {
  if (u > std::uint64_t(INT64_MAX)) throw OverflowError(fmt::format("{} does not fit a 64-bit signed value", u));
  return std::int64_t(u);
}

// Keeps the address of the descriptor, which must therefore outlive the value. The number is not
// checked against the declared members; ToString prints an undeclared one as digits.
Value Value::Enum(const Type& type, std::int64_t value) {
  Value v;
  v.v_ = EnumBox{&type, value};
  return v;
}

Value Value::OfType(const Type& type) {
  Value v;
  v.v_ = &type;
  return v;
}

Value Value::Scene(Weak<EngineObject> handle, Object* object) {
  Value v;
  // Tests the raw pointer, not whether the object is alive. Liveness can change later, so IsNull,
  // GetType and the other reads ask the handle each time.
  if (handle.RawUnchecked()) v.v_ = SceneRef{std::move(handle), object};
  return v;
}

Value Value::Callback(std::shared_ptr<const DelegateCore> core) {
  Value v;
  if (core) v.v_ = std::move(core);
  return v;
}

// Null gives a Null value, whereas an empty vector gives a Bytes value of length zero. The
// caller's buffer is shared, not copied.
Value Value::ByteArray(std::shared_ptr<Bytes> bytes) {
  Value v;
  if (bytes) v.v_ = std::move(bytes);
  return v;
}

Value Value::ByteArray(Bytes bytes) { return ByteArray(std::make_shared<Bytes>(std::move(bytes))); }

// Arrays and lists use the same storage and differ in the fixedSize flag set here, which Kind()
// reads back to tell them apart.
Value Value::Array(std::vector<Value> items, const Type* element) {
  Value v;
  v.v_ = std::make_shared<ValueList>(ValueList{element, true, std::move(items)});
  return v;
}

Value Value::List(std::vector<Value> items, const Type* element) {
  Value v;
  v.v_ = std::make_shared<ValueList>(ValueList{element, false, std::move(items)});
  return v;
}

// Takes the entries as they come, without looking for equal keys. If two keys are equal,
// ValueMap::Find, Set and Remove act on the first.
Value Value::Map(std::vector<std::pair<Value, Value>> entries, const Type* key, const Type* value) {
  Value v;
  v.v_ = std::make_shared<ValueMap>(ValueMap{key, value, std::move(entries)});
  return v;
}

// Up to Callback the enumerators run in the same order as the variant's alternatives, so the index
// is the kind: index 6 is String in both. After that they part, because Array (25) and List (26)
// share alternative 25 and Map (27) is alternative 26. An alternative added or moved in v_ needs
// the same change in ValueKind.
ValueKind Value::Kind() const {
  std::size_t i = v_.index();
  if (i < std::size_t(ValueKind::Array)) return ValueKind(i);
  if (auto* l = std::get_if<std::shared_ptr<ValueList>>(&v_)) return (*l)->fixedSize ? ValueKind::Array : ValueKind::List;
  return ValueKind::Map;
}

// A destroyed scene object counts as null here although Kind() still says SceneObject. Code that
// compares Kind() with ValueKind::Null therefore treats such a value differently from code that
// calls IsNull().
bool Value::IsNull() const {
  if (v_.index() == 0) return true;
  if (auto* s = std::get_if<SceneRef>(&v_)) return !s->handle;
  return false;
}

bool Value::IsIntegral() const {
  ValueKind k = Kind();
  return k == ValueKind::Int32 || k == ValueKind::Int64;
}

bool Value::IsNumber() const {
  ValueKind k = Kind();
  return IsIntegral() || k == ValueKind::Float || k == ValueKind::Double;
}

// Containers get a constructed type from their element types, and objects and scripts report their
// own. The result is null for Null and for a destroyed scene object, so callers must test it.
const Type* Value::GetType() const {
  switch (Kind()) {
    case ValueKind::Null: return nullptr;
    case ValueKind::Bool: return &BuiltinType(Builtin::Boolean);
    case ValueKind::Int32: return &BuiltinType(Builtin::Int32);
    case ValueKind::Int64: return &BuiltinType(Builtin::Int64);
    case ValueKind::Float: return &BuiltinType(Builtin::Single);
    case ValueKind::Double: return &BuiltinType(Builtin::Double);
    case ValueKind::String: return &BuiltinType(Builtin::String);
    case ValueKind::Bytes: return &BuiltinType(Builtin::Bytes);
    case ValueKind::Vector2: return &BuiltinType(Builtin::Vector2);
    case ValueKind::Vector3: return &BuiltinType(Builtin::Vector3);
    case ValueKind::Vector4: return &BuiltinType(Builtin::Vector4);
    case ValueKind::Quaternion: return &BuiltinType(Builtin::Quaternion);
    case ValueKind::Color: return &BuiltinType(Builtin::Color);
    case ValueKind::Color32: return &BuiltinType(Builtin::Color32);
    case ValueKind::Rect: return &BuiltinType(Builtin::Rect);
    case ValueKind::Matrix4x4: return &BuiltinType(Builtin::Matrix4x4);
    case ValueKind::DateTime: return &BuiltinType(Builtin::DateTime);
    case ValueKind::TimeSpan: return &BuiltinType(Builtin::TimeSpan);
    case ValueKind::Guid: return &BuiltinType(Builtin::Guid);
    case ValueKind::Enum: return std::get<EnumBox>(v_).type;
    case ValueKind::Object: return &std::get<std::shared_ptr<Object>>(v_)->GetType();
    case ValueKind::SceneObject: {
      const SceneRef& s = std::get<SceneRef>(v_);
      return s.handle ? &s.object->GetType() : nullptr;
    }
    case ValueKind::Script: return &std::get<std::shared_ptr<ScriptObject>>(v_)->GetType();
    case ValueKind::Type: return &BuiltinType(Builtin::Type);
    case ValueKind::Callback: return &BuiltinType(Builtin::Delegate);
    case ValueKind::Array:
    case ValueKind::List: {
      const ValueList& l = *std::get<std::shared_ptr<ValueList>>(v_);
      // A missing element type means any value is allowed, which is expressed as the Object type.
      // Maps do the same for key and value separately.
      const Type& e = l.element ? *l.element : Object::StaticType();
      return l.fixedSize ? &ArrayOf(e) : &ListOf(e);
    }
    case ValueKind::Map: {
      const ValueMap& m = *std::get<std::shared_ptr<ValueMap>>(v_);
      return &MapOf(m.keyType ? *m.keyType : Object::StaticType(),
                    m.valueType ? *m.valueType : Object::StaticType());
    }
  }
  return nullptr;
}

namespace {
std::string F(float x, const char* fmtSpec) { return FormatValue(Value(x), fmtSpec); }
}  // namespace

// Null gives an empty string, but a destroyed scene object gives "null". Vectors and rects print
// two decimals, quaternions and matrices five, float colours three; the four Color32 channels are
// formatted directly.
std::string Value::ToString() const {
  switch (Kind()) {
    case ValueKind::Null: return {};
    case ValueKind::Bool: return ToText(std::get<bool>(v_));
    case ValueKind::Int32: return ToText(std::int64_t(std::get<std::int32_t>(v_)));
    case ValueKind::Int64: return ToText(std::get<std::int64_t>(v_));
    case ValueKind::Float: return ToText(std::get<float>(v_));
    case ValueKind::Double: return ToText(std::get<double>(v_));
    case ValueKind::String: return std::get<std::string>(v_);
    case ValueKind::Vector2: {
      auto& v = std::get<Vector2>(v_);
      return fmt::format("({}, {})", F(v.x, "F2"), F(v.y, "F2"));
    }
    case ValueKind::Vector3: {
      auto& v = std::get<Vector3>(v_);
      return fmt::format("({}, {}, {})", F(v.x, "F2"), F(v.y, "F2"), F(v.z, "F2"));
    }
    case ValueKind::Vector4: {
      auto& v = std::get<Vector4>(v_);
      return fmt::format("({}, {}, {}, {})", F(v.x, "F2"), F(v.y, "F2"), F(v.z, "F2"), F(v.w, "F2"));
    }
    case ValueKind::Quaternion: {
      auto& q = std::get<Quaternion>(v_);
      return fmt::format("({}, {}, {}, {})", F(q.x, "F5"), F(q.y, "F5"), F(q.z, "F5"), F(q.w, "F5"));
    }
    case ValueKind::Color: {
      auto& c = std::get<Color>(v_);
      return fmt::format("RGBA({}, {}, {}, {})", F(c.r, "F3"), F(c.g, "F3"), F(c.b, "F3"), F(c.a, "F3"));
    }
    case ValueKind::Color32: {
      auto& c = std::get<Color32>(v_);
      return fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a);
    }
    case ValueKind::Rect: {
      auto& r = std::get<Rect>(v_);
      return fmt::format("(x:{}, y:{}, width:{}, height:{})", F(r.x, "F2"), F(r.y, "F2"), F(r.width, "F2"),
                         F(r.height, "F2"));
    }
    case ValueKind::Matrix4x4: {
      const Matrix4x4& m = *std::get<std::shared_ptr<const Matrix4x4>>(v_);
      std::string out;
      // One line per row, taking every fourth element: for r = 1 it prints m[1], m[5], m[9] and
      // m[13]. The matrix is thus read as stored column by column.
      for (int r = 0; r < 4; ++r)
        out += fmt::format("{}\t{}\t{}\t{}\n", F(m[r], "F5"), F(m[r + 4], "F5"), F(m[r + 8], "F5"),
                           F(m[r + 12], "F5"));
      return out;
    }
    case ValueKind::DateTime: return std::get<DateTime>(v_).ToString();
    case ValueKind::TimeSpan: return std::get<TimeSpan>(v_).ToString();
    case ValueKind::Guid: return std::get<Guid>(v_).ToString();
    case ValueKind::Enum: {
      const EnumBox& e = std::get<EnumBox>(v_);
      // A number with no declared name, such as a combination of flags, prints as digits.
      if (const EnumValue* n = e.type->FindEnum(e.value)) return n->name;
      return ToText(e.value);
    }
    case ValueKind::Object: return std::get<std::shared_ptr<Object>>(v_)->ToString();
    case ValueKind::SceneObject: {
      const SceneRef& s = std::get<SceneRef>(v_);
      return s.handle ? s.object->ToString() : "null";
    }
    case ValueKind::Script: return std::get<std::shared_ptr<ScriptObject>>(v_)->ToString();
    case ValueKind::Type: return std::get<const Type*>(v_)->FullName();
    // Byte arrays, callbacks, arrays, lists and maps arrive here and print their type's name, not
    // their contents. GetType() is not null for any of them.
    default: return GetType()->FullName();
  }
}

// The view points into the stored string and dangles once this value is reassigned or destroyed.
// An empty result can mean an empty string or another kind; Kind() tells which.
std::string_view Value::Text() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return {};
}

// Returns by reference, so a mismatch needs an empty pointer that outlives the call; the static
// one serves that purpose. Script, CallbackCore and ByteArrayRef work the same way.
const std::shared_ptr<Object>& Value::ObjectRef() const {
  static const std::shared_ptr<Object> none;
  auto* o = std::get_if<std::shared_ptr<Object>>(&v_);
  return o ? *o : none;
}

// The slower half of ObjectOrBridge, reached once a plain Object has been ruled out. The pointer
// returned owns nothing, and it is null for a destroyed scene object or a script without a
// framework object.
Object* Value::OtherObject() const {
  if (auto* s = std::get_if<SceneRef>(&v_)) return s->handle ? s->object : nullptr;
  if (auto* s = std::get_if<std::shared_ptr<ScriptObject>>(&v_)) return (*s)->FrameworkObject().get();
  return nullptr;
}

const std::shared_ptr<ScriptObject>& Value::Script() const {
  static const std::shared_ptr<ScriptObject> none;
  auto* s = std::get_if<std::shared_ptr<ScriptObject>>(&v_);
  return s ? *s : none;
}

const Type* Value::TypeRef() const {
  auto* t = std::get_if<const Type*>(&v_);
  return t ? *t : nullptr;
}

const std::shared_ptr<const DelegateCore>& Value::CallbackCore() const {
  static const std::shared_ptr<const DelegateCore> none;
  auto* c = std::get_if<std::shared_ptr<const DelegateCore>>(&v_);
  return c ? *c : none;
}

const Value::SceneRef* Value::SceneHandle() const { return std::get_if<SceneRef>(&v_); }
const Value::EnumBox* Value::EnumData() const { return std::get_if<EnumBox>(&v_); }

// Although the method is const, the list can be changed through the pointer, and each copy of this
// value sees the change.
ValueList* Value::Items() const {
  auto* l = std::get_if<std::shared_ptr<ValueList>>(&v_);
  return l ? l->get() : nullptr;
}

ValueMap* Value::Entries() const {
  auto* m = std::get_if<std::shared_ptr<ValueMap>>(&v_);
  return m ? m->get() : nullptr;
}

const std::shared_ptr<Bytes>& Value::ByteArrayRef() const {
  static const std::shared_ptr<Bytes> none;
  auto* b = std::get_if<std::shared_ptr<Bytes>>(&v_);
  return b ? *b : none;
}

// GetType() may be null, for Null or a destroyed scene object, and the message then says 'null'.
void Value::ThrowCast(std::string_view target) const {
  const Type* t = GetType();
  throw InvalidCastError(fmt::format("Unable to cast object of type '{}' to type '{}'.",
                                     t ? std::string_view(t->FullName()) : std::string_view("null"), target));
}

void Value::ThrowCast(const Type& target) const { ThrowCast(std::string_view(target.FullName())); }

// Brings the held value to a 64-bit number first and checks it against min and max afterwards. 300
// read with limits 0 and 255 throws OverflowError, as does the text "300"; 2.5 throws
// InvalidCastError because it is not whole.
std::int64_t Value::ToInt64(std::int64_t min, std::int64_t max, std::string_view target) const {
  std::int64_t x = 0;
  switch (Kind()) {
    // Returns at once, so null reads as 0 without passing the range check at the end.
    case ValueKind::Null: return 0;
    case ValueKind::Bool: x = std::get<bool>(v_) ? 1 : 0; break;
    case ValueKind::Int32: x = std::get<std::int32_t>(v_); break;
    case ValueKind::Int64: x = std::get<std::int64_t>(v_); break;
    case ValueKind::Enum: x = std::get<EnumBox>(v_).value; break;
    case ValueKind::Float:
    case ValueKind::Double: {
      double d = Kind() == ValueKind::Float ? double(std::get<float>(v_)) : std::get<double>(v_);
      // Infinity and NaN are refused here too, before the comparisons and the cast below, which
      // need a finite number.
      if (!std::isfinite(d) || d != std::trunc(d))
        throw InvalidCastError(fmt::format("{} is not a whole number and cannot be read as {}", ToString(), target));
      // The upper bound excludes 2^63 itself. double(INT64_MAX) rounds up to 2^63, so the test
      // against max alone would let that number through, and converting it to int64 is undefined.
      if (d < -9223372036854775808.0 || d >= 9223372036854775808.0 || d < double(min) || d > double(max))
        throw OverflowError(fmt::format("{} is outside the range of {}", ToString(), target));
      x = std::int64_t(d);
      break;
    }
    case ValueKind::String: x = Parse<std::int64_t>(std::get<std::string>(v_)); break;
    default: ThrowCast(target);
  }
  if (x < min || x > max) throw OverflowError(fmt::format("{} is outside the range of {}", x, target));
  return x;
}

// Text is parsed as unsigned and can use the full 64 bits. The other kinds go through the signed
// read and stop at INT64_MAX; a negative number throws OverflowError.
std::uint64_t Value::ToUInt64(std::string_view target) const {
  if (auto* s = std::get_if<std::string>(&v_)) return Parse<std::uint64_t>(*s);
  return std::uint64_t(ToInt64(0, INT64_MAX, target));
}

// No range check is needed, but Int64 values beyond 2^53 may be rounded to the nearest double.
double Value::ToDouble(std::string_view target) const {
  switch (Kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Bool: return std::get<bool>(v_) ? 1 : 0;
    case ValueKind::Int32: return std::get<std::int32_t>(v_);
    case ValueKind::Int64: return double(std::get<std::int64_t>(v_));
    case ValueKind::Float: return std::get<float>(v_);
    case ValueKind::Double: return std::get<double>(v_);
    case ValueKind::Enum: return double(std::get<EnumBox>(v_).value);
    case ValueKind::String: return Parse<double>(std::get<std::string>(v_));
    default: ThrowCast(target);
  }
}

// Any number other than zero is true, so 0.5 is true here although ToInt64 refuses it. NaN also
// counts as true, since it differs from 0.
bool Value::ToBool() const {
  switch (Kind()) {
    case ValueKind::Null: return false;
    case ValueKind::Bool: return std::get<bool>(v_);
    case ValueKind::Int32: return std::get<std::int32_t>(v_) != 0;
    case ValueKind::Int64: return std::get<std::int64_t>(v_) != 0;
    case ValueKind::Float: return std::get<float>(v_) != 0;
    case ValueKind::Double: return std::get<double>(v_) != 0;
    case ValueKind::Enum: return std::get<EnumBox>(v_).value != 0;
    case ValueKind::String: return Parse<bool>(std::get<std::string>(v_));
    default: ThrowCast("System.Boolean");
  }
}

bool operator==(const Value& a, const Value& b) {
  // Nulls are settled first, so a destroyed scene object equals Null and any other destroyed one,
  // whatever alternatives they hold.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  // Different alternatives are unequal without any conversion: Value(3) holds an Int32 and does
  // not equal an Int64 3. This also guarantees that the std::get below finds the same type in b.
  if (a.v_.index() != b.v_.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.v_);
        if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
          return x.Equals(y);
        } else if constexpr (std::is_same_v<T, Quaternion>) {
          return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w;
        } else if constexpr (std::is_same_v<T, Color>) {
          return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
        } else if constexpr (std::is_same_v<T, Color32>) {
          return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
        } else if constexpr (std::is_same_v<T, Rect>) {
          return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height;
        } else if constexpr (std::is_same_v<T, std::shared_ptr<const Matrix4x4>>) {
          return *x == *y;
        } else if constexpr (std::is_same_v<T, Value::EnumBox>) {
          return x.type == y.type && x.value == y.value;
        } else if constexpr (std::is_same_v<T, Value::SceneRef>) {
          return x.handle.get() == y.handle.get();
        } else if constexpr (std::is_same_v<T, std::shared_ptr<ScriptObject>>) {
          // Two separate ScriptObject instances are equal when their Identity() matches; the
          // pointer test saves those calls for the same instance.
          return x == y || x->Identity() == y->Identity();
        } else if constexpr (std::is_same_v<T, std::shared_ptr<const DelegateCore>>) {
          return x->SameAs(*y);
        } else {
          // For arrays, lists, maps and byte arrays this compares pointers, so two lists with
          // equal items are unequal unless they are the same list.
          return x == y;  // values by value, shared references by identity
        }
      },
      a.v_);
}

// The names must stay in ValueKind's order, as the kind is used as an index with no bounds check.
const char* KindName(ValueKind k) {
  static constexpr const char* kNames[] = {
      "Null", "Bool", "Int32", "Int64", "Float", "Double", "String", "Bytes", "Vector2", "Vector3",
      "Vector4", "Quaternion", "Color", "Color32", "Rect", "Matrix4x4", "DateTime", "TimeSpan", "Guid",
      "Enum", "Object", "SceneObject", "Script", "Type", "Callback", "Array", "List", "Map"};
  return kNames[std::size_t(k)];
}

// A linear search using Value equality, so the keys Int32 1 and Int64 1 are distinct. The pointer
// returned is invalidated when Set appends or Remove erases.
const Value* ValueMap::Find(const Value& key) const {
  for (const auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

// An existing key keeps its place and its stored key, and just the value is replaced; a new key
// goes to the end. This preserves insertion order.
void ValueMap::Set(Value key, Value value) {
  for (auto& [k, v] : entries)
    if (k == key) {
      v = std::move(value);
      return;
    }
  entries.emplace_back(std::move(key), std::move(value));
}

// Later entries shift down by one, which keeps their order but moves them in memory. Returns false
// when the key is absent.
bool ValueMap::Remove(const Value& key) {
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->first == key) {
      entries.erase(it);
      return true;
    }
  return false;
}

namespace detail {
// Text is stripped of spaces, though not of tabs, then tried as a declared name and after that as
// a number. A number is accepted even if no member has it.
std::int64_t EnumFromValue(const Value& v, const Type& target) {
  if (auto* s = v.Get<std::string>()) {
    std::string_view t = *s;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (const EnumValue* e = target.FindEnum(t)) return e->value;
    if (auto n = TryParse<std::int64_t>(t)) return *n;
    throw FormatError(fmt::format("'{}' is not a value of {}", *s, target.FullName()));
  }
  // Other kinds follow the ToInt64 rules: null becomes 0, 2.0 becomes 2, and another enum gives
  // its number.
  return v.ToInt64(INT64_MIN, INT64_MAX, target.FullName());
}
}  // namespace detail

ScriptObject::~ScriptObject() = default;
// The same text that Value::ToString gives for arrays, maps and callbacks: the type's name.
std::string ScriptObject::ToString() const { return GetType().FullName(); }

}  // namespace plat
