/*
 * Supplies, for each C++ type, the code behind Value::As and Value::Cast, and a Box for types that
 * Value has no constructor for. As first looks for the exact alternative and then falls back on a
 * conversion such as Value::ToInt64, while Cast accepts what is already held and otherwise throws
 * through ThrowCast. Vectors and maps apply the same pair to each element, so strictness carries
 * down into nested containers. Value.h includes this header at its end, because the bodies here
 * need the complete Value class.
 */
#pragma once
// Conversions between C++ types and Value (see Value::As and Value::Cast).
#include <limits>
#include <map>
#include <unordered_map>

#include "Platform/Runtime/ScriptObject.h"
#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/Value.h"

namespace plat {

// Lets containers of Value use the generic code below: their elements pass through unchanged, and
// nothing can fail.
template <>
struct ValueTraits<Value> {
  static Value As(const Value& v) { return v; }
  static Value Cast(const Value& v) { return v; }
};

template <>
struct ValueTraits<bool> {
  static bool As(const Value& v) { return v.ToBool(); }
  // Null throws here, whereas As reads it as false.
  static bool Cast(const Value& v) {
    if (const bool* b = v.Get<bool>()) return *b;
    v.ThrowCast("System.Boolean");
  }
};

template <std::integral I>
  requires(!std::same_as<I, bool>)
struct ValueTraits<I> {
  // An Int32 fits any signed type of four bytes or more, so it is returned untested. Narrower
  // targets are compared first: 200 fits uint8, while 300 falls through to ToInt64, which throws
  // OverflowError.
  static I As(const Value& v) {
    if (const std::int32_t* i = v.Get<std::int32_t>()) {  // the common case, inline
      if constexpr (std::is_signed_v<I> && sizeof(I) >= 4) return I(*i);
      if (*i >= std::int64_t(std::numeric_limits<I>::min()) && *i <= std::int64_t(std::numeric_limits<I>::max()))
        return I(*i);
    }
    // Text may hold numbers above INT64_MAX, which the signed read could not return.
    if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8)
      return I(v.ToUInt64(TypeOf<I>().FullName()));
    else
      return I(v.ToInt64(std::numeric_limits<I>::min(), std::numeric_limits<I>::max(),
                         TypeOf<I>().FullName()));
  }
  // Exact: the value holds the width this type boxes into, and it fits.
  static I Cast(const Value& v) {
    // Must match the rule in Value's integral constructor. A uint16 boxes as Int32 and a uint32 as
    // Int64, so Value(3).Cast<std::uint32_t>() throws because an Int32 is held.
    constexpr bool narrow = std::is_signed_v<I> ? sizeof(I) <= 4 : sizeof(I) < 4;
    if constexpr (narrow) {
      // Going through As keeps the range check, so casting a held 300 to uint8 throws
      // OverflowError, not InvalidCastError.
      if (v.Get<std::int32_t>()) return As(v);
    } else {
      if (v.Get<std::int64_t>()) return As(v);
    }
    v.ThrowCast(TypeOf<I>());
  }
};

template <std::floating_point F>
struct ValueTraits<F> {
  // A double read as float is rounded to float precision with no error. Cast refuses that pair in
  // both directions.
  static F As(const Value& v) {
    if (const F* f = v.template Get<F>()) return *f;
    return F(v.ToDouble(TypeOf<F>().FullName()));
  }
  static F Cast(const Value& v) {
    if (const F* f = v.template Get<F>()) return *f;
    v.ThrowCast(TypeOf<F>());
  }
};

template <>
struct ValueTraits<std::string> {
  // Any kind can be read as text, so there is no ThrowCast here. Null becomes an empty string
  // under both As and Cast.
  static std::string As(const Value& v) { return v.ToString(); }
  static std::string Cast(const Value& v) {
    if (const std::string* s = v.Get<std::string>()) return *s;
    if (v.Kind() == ValueKind::Null) return {};
    v.ThrowCast("System.String");
  }
};

// Types held by value that only read as themselves (null reads as the default under As).
template <class T>
struct ExactValueTraits {
  static T As(const Value& v) {
    if (const T* x = v.template Get<T>()) return *x;
    if (v.Kind() == ValueKind::Null) return T{};
    v.ThrowCast(TypeOf<T>());
  }
  // Null is refused here, because these types have no null of their own.
  static T Cast(const Value& v) {
    if (const T* x = v.template Get<T>()) return *x;
    v.ThrowCast(TypeOf<T>());
  }
};
template <> struct ValueTraits<Vector2> : ExactValueTraits<Vector2> {};
template <> struct ValueTraits<Vector3> : ExactValueTraits<Vector3> {};
template <> struct ValueTraits<Vector4> : ExactValueTraits<Vector4> {};
template <> struct ValueTraits<Quaternion> : ExactValueTraits<Quaternion> {};
template <> struct ValueTraits<Color> : ExactValueTraits<Color> {};
template <> struct ValueTraits<Color32> : ExactValueTraits<Color32> {};
template <> struct ValueTraits<Rect> : ExactValueTraits<Rect> {};

// The variant holds matrices behind a shared pointer, so ExactValueTraits, which asks for the type
// itself, cannot serve. Reads copy the matrix out.
template <>
struct ValueTraits<Matrix4x4> {
  static Matrix4x4 As(const Value& v) {
    if (v.Kind() == ValueKind::Null) return {};
    return Cast(v);
  }
  static Matrix4x4 Cast(const Value& v) {
    if (auto* m = v.Get<std::shared_ptr<const Matrix4x4>>()) return **m;
    v.ThrowCast(TypeOf<Matrix4x4>());
  }
};

// Also parsed from text.
template <class T>
struct ParsedValueTraits : ExactValueTraits<T> {
  // Hides the base As to add parsing; Cast is inherited unchanged, so text is still refused there.
  static T As(const Value& v) {
    if (v.Kind() == ValueKind::String) return T::Parse(v.Text());
    return ExactValueTraits<T>::As(v);
  }
};
template <> struct ValueTraits<DateTime> : ParsedValueTraits<DateTime> {};
template <> struct ValueTraits<TimeSpan> : ParsedValueTraits<TimeSpan> {};
template <> struct ValueTraits<Guid> : ParsedValueTraits<Guid> {};

namespace detail {
std::int64_t EnumFromValue(const Value& v, const Type& target);
}

template <class E>
  requires std::is_enum_v<E>
struct ValueTraits<E> {
  static Value Box(const E& e) { return Value::Enum(TypeOf<E>(), std::int64_t(e)); }
  // From any enum, an integer, or text (a declared name or a number).
  static E As(const Value& v) { return E(detail::EnumFromValue(v, TypeOf<E>())); }
  // Compares descriptor addresses, so another enum with the same number is refused, and so is a
  // plain integer. As accepts both.
  static E Cast(const Value& v) {
    const Value::EnumBox* e = v.EnumData();
    if (e && e->type == &TypeOf<E>()) return E(e->value);
    v.ThrowCast(TypeOf<E>());
  }
};

template <>
struct ValueTraits<const Type*> {
  static Value Box(const Type* t) { return t ? Value::OfType(*t) : Value(); }
  static const Type* As(const Value& v) { return v.TypeRef(); }
  // As returns null for null and for a mismatch alike. The kind test here separates the two, and a
  // mismatch throws.
  static const Type* Cast(const Value& v) {
    if (v.Kind() == ValueKind::Null || v.Kind() == ValueKind::Type) return v.TypeRef();
    v.ThrowCast("System.Type");
  }
};

// This full specialisation is chosen over the shared_ptr template below, so the caller gets the
// script object itself and not its bridge.
template <>
struct ValueTraits<std::shared_ptr<ScriptObject>> {
  static std::shared_ptr<ScriptObject> As(const Value& v) { return v.Script(); }
  static std::shared_ptr<ScriptObject> Cast(const Value& v) {
    if (v.Kind() == ValueKind::Null || v.Kind() == ValueKind::Script) return v.Script();
    v.ThrowCast("script object");
  }
};

// Framework objects and the interfaces they implement. A script object reads as its bridge.
template <class T>
  requires std::is_polymorphic_v<T>
struct ValueTraits<std::shared_ptr<T>> {
  // Serves interface pointers; types derived from Object use Value's own constructor. The dynamic
  // cast finds the Object behind the interface and throws if there is none.
  static Value Box(const std::shared_ptr<T>& p)
    requires(!std::is_base_of_v<Object, T>)
  {
    if (!p) return {};
    auto o = std::dynamic_pointer_cast<Object>(p);
    if (!o) throw InvalidCastError("the object is not a plat::Object");
    return Value(std::move(o));
  }
  // A mismatch gives null, also for a scene object, which is held by weak handle and cannot be
  // shared this way.
  static std::shared_ptr<T> As(const Value& v) {
    if (auto& o = v.ObjectRef()) return std::dynamic_pointer_cast<T>(o);
    if (auto& s = v.Script()) return std::dynamic_pointer_cast<T>(s->FrameworkObject());
    return nullptr;
  }
  // Null has to be sorted out first, since As returns null for it as well as for a wrong type.
  static std::shared_ptr<T> Cast(const Value& v) {
    if (v.Kind() == ValueKind::Null) return nullptr;
    if (auto p = As(v)) return p;
    v.ThrowCast(TypeOf<T>());
  }
};

// Weak handles of scene objects; a destroyed object reads as an empty handle.
template <class T>
struct ValueTraits<Weak<T>> {
  static Value Box(const Weak<T>& w) {
    return Value::Scene(Weak<EngineObject>(w), static_cast<Object*>(w.RawUnchecked()));
  }
  static Weak<T> As(const Value& v) {
    const Value::SceneRef* r = v.SceneHandle();
    // The handle is checked before the cast, because dynamic_cast reads the object and r->object
    // may dangle after destruction. The result is built with the source handle's token.
    if (!r || !r->handle) return {};
    T* t = dynamic_cast<T*>(r->object);
    return t ? Weak<T>(t, r->handle.Token()) : Weak<T>();
  }
  static Weak<T> Cast(const Value& v) {
    // IsNull() rather than Kind(), so a destroyed object gives an empty handle and not an error.
    if (v.IsNull()) return {};
    Weak<T> w = As(v);
    if (!w) v.ThrowCast(TypeOf<T>());
    return w;
  }
};

template <>
struct ValueTraits<Bytes> {
  // Copies the bytes, unlike the shared_ptr version below, where the value and the caller share
  // one buffer.
  static Value Box(const Bytes& b) { return Value::ByteArray(b); }
  static Bytes As(const Value& v) {
    if (auto& b = v.ByteArrayRef()) return *b;
    if (v.Kind() == ValueKind::Null) return {};
    Bytes out;
    if (ValueList* l = v.Items()) {
      // Each item is range-checked: 255 is accepted, 256 throws OverflowError, and a null item
      // becomes 0.
      for (const Value& x : l->items) out.push_back(x.As<std::uint8_t>());
      return out;
    }
    // A script's strings are byte strings.
    if (const std::string* s = v.Get<std::string>()) return Bytes(s->begin(), s->end());
    v.ThrowCast("System.Byte[]");
  }
  static Bytes Cast(const Value& v) {
    if (auto& b = v.ByteArrayRef()) return *b;
    if (v.Kind() == ValueKind::Null) return {};
    v.ThrowCast("System.Byte[]");
  }
};

template <>
struct ValueTraits<std::shared_ptr<Bytes>> {
  static Value Box(const std::shared_ptr<Bytes>& b) { return b ? Value::ByteArray(b) : Value(); }
  // Gives the held buffer itself, so writes reach the value too. A list or string is not converted
  // and gives null.
  static std::shared_ptr<Bytes> As(const Value& v) { return v.ByteArrayRef(); }
  static std::shared_ptr<Bytes> Cast(const Value& v) {
    if (v.Kind() == ValueKind::Null || v.Kind() == ValueKind::Bytes) return v.ByteArrayRef();
    v.ThrowCast("System.Byte[]");
  }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static Value Box(const std::vector<T>& xs) {
    std::vector<Value> items;
    items.reserve(xs.size());
    for (const T& x : xs) items.emplace_back(x);
    return Value::List(std::move(items), &TypeOf<T>());
  }
  static std::vector<T> As(const Value& v) { return Read(v, false); }
  static std::vector<T> Cast(const Value& v) { return Read(v, true); }

 private:
  // Accepts arrays and lists and returns a fresh vector, so changes to it do not reach the value.
  // A list holding the Int32 values 1 and 2 reads as a vector of int64 under As but throws under
  // Cast. Null gives an empty vector.
  static std::vector<T> Read(const Value& v, bool strict) {
    std::vector<T> out;
    if (v.Kind() == ValueKind::Null) return out;
    ValueList* l = v.Items();
    if (!l) v.ThrowCast(TypeOf<std::vector<T>>());
    out.reserve(l->items.size());
    for (const Value& x : l->items) out.push_back(strict ? x.Cast<T>() : x.As<T>());
    return out;
  }
};

template <class M>
  requires requires { typename M::key_type; typename M::mapped_type; }
struct MapValueTraits {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  // Entries follow the map's iteration order, which for an unordered_map is unspecified.
  static Value Box(const M& m) {
    std::vector<std::pair<Value, Value>> entries;
    for (const auto& [k, x] : m) entries.emplace_back(Value(k), Value(x));
    return Value::Map(std::move(entries), &TypeOf<K>(), &TypeOf<V>());
  }
  static M As(const Value& v) { return Read(v, false); }
  static M Cast(const Value& v) { return Read(v, true); }

 private:
  static M Read(const Value& v, bool strict) {
    M out;
    if (v.Kind() == ValueKind::Null) return out;
    ValueMap* m = v.Entries();
    if (!m) v.ThrowCast("System.Collections.Generic.Dictionary");
    // Keys that differ as values can become equal once converted: Int32 1 and the text "1" both
    // read as the int 1 under As. The later entry then replaces the earlier one.
    for (const auto& [k, x] : m->entries)
      out.insert_or_assign(strict ? k.template Cast<K>() : k.template As<K>(),
                           strict ? x.template Cast<V>() : x.template As<V>());
    return out;
  }
};
template <class K, class V>
struct ValueTraits<std::map<K, V>> : MapValueTraits<std::map<K, V>> {};
template <class K, class V>
struct ValueTraits<std::unordered_map<K, V>> : MapValueTraits<std::unordered_map<K, V>> {};

}  // namespace plat
