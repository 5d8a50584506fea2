#pragma once
// The dynamic value ("any-object") that crosses between the host, data records and game-rules
// modules. Null is distinct from every value, including 0, "" and false. Strings, numbers and
// math types are held by value; objects, byte arrays, arrays, lists and maps by shared reference.
//
//   Value v = 3;               v.As<double>() == 3.0   (converting read)
//   v.Cast<std::int64_t>()     InvalidCastError: it holds a System.Int32 (strict read)
//   Value o = std::make_shared<Foo>();   o.Cast<std::shared_ptr<Foo>>()
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Matrix4x4.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Math/Vector4.h"
#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Guid.h"
#include "Platform/Runtime/Type.h"

namespace plat {

class Object;
class EngineObject;
class ScriptObject;
class DelegateCore;
struct ValueList;
struct ValueMap;

using Bytes = std::vector<std::uint8_t>;

enum class ValueKind : std::uint8_t {
  Null, Bool, Int32, Int64, Float, Double, String, Bytes,
  Vector2, Vector3, Vector4, Quaternion, Color, Color32, Rect, Matrix4x4,
  DateTime, TimeSpan, Guid, Enum, Object, SceneObject, Script, Type, Callback,
  Array, List, Map,
};
const char* KindName(ValueKind k);

// How a C++ type goes into and out of a Value; specialised in ValueTraits.h (and Delegate.h).
//   static Value Box(const T&);  static T As(const Value&);  static T Cast(const Value&);
template <class T, class = void>
struct ValueTraits;

template <class T>
concept Boxable = requires(const T& x) {
  { ValueTraits<T>::Box(x) };
};

class Value {
 public:
  struct EnumBox {
    const Type* type;
    std::int64_t value;
  };
  // `object` is the same object as `handle`, seen as a plat::Object; read only while alive.
  struct SceneRef {
    Weak<EngineObject> handle;
    Object* object;
  };

  Value() = default;
  Value(std::nullptr_t) {}
  template <class B>
    requires std::same_as<B, bool>
  Value(B b) : v_(b) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  Value(I i) {
    if constexpr (std::is_signed_v<I> ? sizeof(I) <= 4 : sizeof(I) < 4)
      v_ = std::int32_t(i);
    else if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8)
      v_ = CheckedU64(i);
    else
      v_ = std::int64_t(i);
  }
  Value(float f) : v_(f) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(const Vector2& x) : v_(x) {}
  Value(const Vector3& x) : v_(x) {}
  Value(const Vector4& x) : v_(x) {}
  Value(const Quaternion& x) : v_(x) {}
  Value(const Color& x) : v_(x) {}
  Value(const Color32& x) : v_(x) {}
  Value(const Rect& x) : v_(x) {}
  Value(const Matrix4x4& x) : v_(std::make_shared<const Matrix4x4>(x)) {}
  Value(const DateTime& x) : v_(x) {}
  Value(const TimeSpan& x) : v_(x) {}
  Value(const Guid& x) : v_(x) {}
  Value(std::shared_ptr<Object> o);
  template <class T>
    requires(std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>)
  Value(std::shared_ptr<T> o) : Value(std::shared_ptr<Object>(std::move(o))) {}
  Value(std::shared_ptr<ScriptObject> s);
  // Enums, scene handles, callbacks, containers: whatever has ValueTraits.
  template <class T>
    requires(Boxable<T> && !std::is_same_v<T, Value>)
  Value(const T& x) : Value(ValueTraits<T>::Box(x)) {}

  static Value Enum(const Type& type, std::int64_t value);
  static Value OfType(const Type& type);  // the descriptor itself, as a value
  static Value Scene(Weak<EngineObject> handle, Object* object);
  static Value Callback(std::shared_ptr<const DelegateCore> core);
  static Value ByteArray(std::shared_ptr<Bytes> bytes);
  static Value ByteArray(Bytes bytes);
  static Value Array(std::vector<Value> items, const Type* element = nullptr);
  static Value List(std::vector<Value> items = {}, const Type* element = nullptr);
  static Value Map(std::vector<std::pair<Value, Value>> entries = {}, const Type* key = nullptr,
                   const Type* value = nullptr);

  ValueKind Kind() const;
  // True for null, and for a scene object that was destroyed.
  bool IsNull() const;
  bool IsNumber() const;  // integers and floating point
  bool IsIntegral() const;
  // Descriptor of what is held; null for null.
  const Type* GetType() const;
  // Invariant text: numbers as in Format's default, True/False, objects by their ToString.
  std::string ToString() const;

  // Converting read: numbers across widths (range-checked), text parsed, anything to text;
  // object handles give null on mismatch. InvalidCastError when no conversion exists.
  template <class T>
  T As() const { return ValueTraits<std::remove_cvref_t<T>>::As(*this); }
  // Strict read: the value must already be a T (for objects: its dynamic type is-a T);
  // null stays null for handles. InvalidCastError otherwise.
  template <class T>
  T Cast() const { return ValueTraits<std::remove_cvref_t<T>>::Cast(*this); }

  // Views without conversion; empty/null when the kind differs.
  std::string_view Text() const;
  const std::shared_ptr<Object>& ObjectRef() const;
  // The framework object of an Object, a live scene object, or a script object's bridge.
  Object* ObjectOrBridge() const {
    if (auto* o = std::get_if<std::shared_ptr<Object>>(&v_)) return o->get();
    return OtherObject();
  }
  const std::shared_ptr<ScriptObject>& Script() const;
  const Type* TypeRef() const;
  const std::shared_ptr<const DelegateCore>& CallbackCore() const;
  const SceneRef* SceneHandle() const;
  const EnumBox* EnumData() const;
  ValueList* Items() const;  // arrays and lists
  ValueMap* Entries() const;
  const std::shared_ptr<Bytes>& ByteArrayRef() const;

  // Numeric reads used by the conversions (range-checked; OverflowError, FormatError).
  std::int64_t ToInt64(std::int64_t min, std::int64_t max, std::string_view target) const;
  std::uint64_t ToUInt64(std::string_view target) const;
  double ToDouble(std::string_view target) const;
  bool ToBool() const;

  // InvalidCastError "Unable to cast object of type 'X' to type 'Y'."
  [[noreturn]] void ThrowCast(std::string_view target) const;
  [[noreturn]] void ThrowCast(const Type& target) const;

  // Objects, arrays, callbacks and scripts compare by identity; everything else by value.
  friend bool operator==(const Value& a, const Value& b);

  // The storage, for switch-free visits in the conversions.
  template <class T>
  const T* Get() const { return std::get_if<T>(&v_); }

 private:
  static std::int64_t CheckedU64(std::uint64_t u);
  Object* OtherObject() const;

  std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
               std::shared_ptr<Bytes>, Vector2, Vector3, Vector4, Quaternion, Color, Color32, Rect,
               std::shared_ptr<const Matrix4x4>, DateTime, TimeSpan, Guid, EnumBox,
               std::shared_ptr<Object>, SceneRef, std::shared_ptr<ScriptObject>, const Type*,
               std::shared_ptr<const DelegateCore>, std::shared_ptr<ValueList>, std::shared_ptr<ValueMap>>
      v_;
};

struct ValueList {
  const Type* element = nullptr;  // null: any
  bool fixedSize = false;         // an array rather than a list
  std::vector<Value> items;
};

struct ValueMap {
  const Type* keyType = nullptr;
  const Type* valueType = nullptr;
  std::vector<std::pair<Value, Value>> entries;  // insertion order

  const Value* Find(const Value& key) const;
  void Set(Value key, Value value);
  bool Remove(const Value& key);
};

// An argument list that knows whether it was given at all: an absent list and an empty list both
// have no arguments, but callers that must tell them apart can.
class ArgList {
 public:
  ArgList() = default;  // absent
  ArgList(std::initializer_list<Value> v) : items_(v), present_(true) {}
  explicit ArgList(std::vector<Value> v) : items_(std::move(v)), present_(true) {}
  static ArgList Empty() { return ArgList(std::vector<Value>{}); }

  bool Absent() const { return !present_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Value& operator[](std::size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void push_back(Value v) {
    items_.push_back(std::move(v));
    present_ = true;
  }
  std::span<const Value> Span() const { return items_; }
  operator std::span<const Value>() const { return items_; }

 private:
  std::vector<Value> items_;
  bool present_ = false;
};

}  // namespace plat

#include "Platform/Runtime/ValueTraits.h"
