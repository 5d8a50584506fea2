#pragma once
// Event data as a game-rules module's callback receives it: a view of the event system's own
// data, which lives only while the event is being handled. A callback reads and marks it (Use)
// during its call; once the call returns the view is closed and every member throws, so a module
// that keeps one gets an error instead of reading what is gone. Given back to a native callback,
// a view passes a copy of the data.
#include <memory>

#include "Platform/Runtime/Enum.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/ValueTraits.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventData.h"

namespace plat {

PLAT_ENUM(InputButton, "Platform.PointerEventData+InputButton", Left, Right, Middle)
PLAT_ENUM(MoveDirection, "Platform.MoveDirection", Left, Up, Right, Down, None)

class BaseEventDataRef : public Object {
  PLAT_TYPE(BaseEventDataRef, Object, "Platform.BaseEventData")

 public:
  static void Reflect(TypeBuilder<BaseEventDataRef>& t);
  explicit BaseEventDataRef(BaseEventData* data = nullptr) : data_(data) {}

  bool used() const { return Data().used; }
  void Use() { Data().Use(); }
  bool isOpen() const { return data_ != nullptr; }
  void Close() { data_ = nullptr; }
  // InvalidOperationError once closed.
  BaseEventData& Data() const;

 private:
  BaseEventData* data_;
};

class AxisEventDataRef : public BaseEventDataRef {
  PLAT_TYPE(AxisEventDataRef, BaseEventDataRef, "Platform.AxisEventData")

 public:
  static void Reflect(TypeBuilder<AxisEventDataRef>& t);
  explicit AxisEventDataRef(AxisEventData* data = nullptr) : BaseEventDataRef(data) {}
  AxisEventData& Axis() const { return static_cast<AxisEventData&>(Data()); }
};

class PointerEventDataRef : public BaseEventDataRef {
  PLAT_TYPE(PointerEventDataRef, BaseEventDataRef, "Platform.PointerEventData")

 public:
  static void Reflect(TypeBuilder<PointerEventDataRef>& t);
  explicit PointerEventDataRef(PointerEventData* data = nullptr) : BaseEventDataRef(data) {}
  PointerEventData& Pointer() const { return static_cast<PointerEventData&>(Data()); }
};

namespace detail {
// Boxing for one call, the copy back out, and the close once the call returns.
template <class D, class Ref>
struct EventDataTraits {
  static Value Box(const D& d) { return Value(std::make_shared<Ref>(const_cast<D*>(&d))); }
  static D As(const Value& v) {
    if (auto r = std::dynamic_pointer_cast<Ref>(v.ObjectRef())) return static_cast<const D&>(Read(*r));
    if (v.IsNull()) return D{};
    v.ThrowCast(Ref::StaticType());
  }
  static D Cast(const Value& v) { return As(v); }
  static void CloseAfterCall(const Value& v) {
    if (auto* r = dynamic_cast<BaseEventDataRef*>(v.ObjectRef().get())) r->Close();
  }

 private:
  static const D& Read(const Ref& r) {
    if constexpr (std::is_same_v<Ref, PointerEventDataRef>) return r.Pointer();
    else if constexpr (std::is_same_v<Ref, AxisEventDataRef>) return r.Axis();
    else return r.Data();
  }
};
}  // namespace detail

template <>
struct ValueTraits<BaseEventData> : detail::EventDataTraits<BaseEventData, BaseEventDataRef> {};
template <>
struct ValueTraits<PointerEventData> : detail::EventDataTraits<PointerEventData, PointerEventDataRef> {};
template <>
struct ValueTraits<AxisEventData> : detail::EventDataTraits<AxisEventData, AxisEventDataRef> {};

}  // namespace plat
