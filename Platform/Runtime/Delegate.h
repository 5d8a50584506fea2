#pragma once
// Callbacks with identity. Two callbacks are equal when they were made from the same function,
// from the same method of the same object, or are copies of one callback (a lambda is equal only
// to its own copies). That is what "remove the last equal entry" needs.
//
//   Delegate<void(int)> d = Delegate<void(int)>::Bind(&view, &View::OnClick);
//   DelegateList<void(int)> list;  list += d;  list(3);  list -= d;
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Value.h"

namespace plat {

struct DelegateKey {
  const void* target = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method{};
  friend bool operator==(const DelegateKey&, const DelegateKey&) = default;

  template <class M>
  static DelegateKey Of(const void* target, M m) {
    static_assert(sizeof(M) <= sizeof(method));
    DelegateKey k;
    k.target = target;
    std::memcpy(k.method.data(), &m, sizeof(M));
    return k;
  }
};

// The shared, type-erased part; Values hold callbacks as this.
class DelegateCore {
 public:
  static constexpr std::size_t kAnyArity = std::size_t(-1);
  virtual ~DelegateCore() = default;
  virtual const std::type_info& Signature() const = 0;
  virtual std::size_t Arity() const = 0;
  // Arguments are read with As and the result boxed; MissingMemberError on a wrong count.
  virtual Value DynamicInvoke(std::span<const Value> args) const = 0;
  // Asked before a dynamic callback is adapted to the typed callback `sig` (a script function
  // handed where the host takes a callback of that shape); raises when the shape is refused.
  virtual void Admit(const std::type_info& sig) const { (void)sig; }

  bool SameAs(const DelegateCore& o) const { return this == &o || (keyed_ && o.keyed_ && key_ == o.key_); }
  // What an adapter of this callback is keyed by: its own key, or its address when it has none.
  DelegateKey Identity() const { return keyed_ ? key_ : DelegateKey::Of(this, 0); }
  const void* Target() const { return key_.target; }

 protected:
  DelegateCore() = default;
  explicit DelegateCore(const DelegateKey& k) : key_(k), keyed_(true) {}

 private:
  DelegateKey key_;
  bool keyed_ = false;
};

// A callback that takes and returns Values; what script hosts hand over.
using DynamicCallback = Value(std::span<const Value>);

template <class Sig>
class Delegate;

template <class T>
inline constexpr bool IsOutRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

// A value boxed as a view of the caller's data for one call (event data) is closed when the call
// returns: its traits have CloseAfterCall.
template <class T>
concept ClosesAfterCall = requires(const Value& v) { ValueTraits<T>::CloseAfterCall(v); };

namespace detail {
template <class T>
void CloseArg(const Value& v) {
  if constexpr (ClosesAfterCall<T>) ValueTraits<T>::CloseAfterCall(v);
}
template <class... A, std::size_t... I>
void CloseArgs(const Value* args, std::index_sequence<I...>) {
  (CloseArg<std::remove_cvref_t<A>>(args[I]), ...);
}
}  // namespace detail

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  using Fn = std::function<R(A...)>;

  Delegate() = default;
  Delegate(std::nullptr_t) {}
  Delegate(R (*fn)(A...)) {
    if (fn) core_ = std::make_shared<const Core>(Fn(fn), DelegateKey::Of(nullptr, fn));
  }
  template <class F>
    requires(std::is_invocable_r_v<R, F&, A...> && !std::is_same_v<std::decay_t<F>, Delegate> &&
             !std::is_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  Delegate(F f) : core_(std::make_shared<const Core>(Fn(std::move(f)))) {}

  template <class C>
  static Delegate Bind(C* obj, R (C::*m)(A...)) {
    return Delegate(std::make_shared<const Core>([obj, m](A... a) -> R { return (obj->*m)(std::forward<A>(a)...); },
                                                 DelegateKey::Of(obj, m)));
  }
  template <class C>
  static Delegate Bind(const C* obj, R (C::*m)(A...) const) {
    return Delegate(std::make_shared<const Core>([obj, m](A... a) -> R { return (obj->*m)(std::forward<A>(a)...); },
                                                 DelegateKey::Of(obj, m)));
  }
  // Keeps the object alive while the callback exists.
  template <class C>
  static Delegate Bind(std::shared_ptr<C> obj, R (C::*m)(A...)) {
    C* raw = obj.get();
    return Delegate(std::make_shared<const Core>(
        [obj = std::move(obj), m](A... a) -> R { return (obj.get()->*m)(std::forward<A>(a)...); },
        DelegateKey::Of(raw, m)));
  }
  // Identity chosen by the caller, e.g. the script function it stands for.
  static Delegate WithKey(Fn fn, const DelegateKey& key) {
    return Delegate(std::make_shared<const Core>(std::move(fn), key));
  }

  // InvalidOperationError when empty.
  R operator()(A... a) const {
    if (!core_) throw InvalidOperationError("the callback is empty");
    return core_->fn(std::forward<A>(a)...);
  }
  explicit operator bool() const { return bool(core_); }
  std::shared_ptr<const DelegateCore> Erased() const { return core_; }
  const void* Target() const { return core_ ? core_->Target() : nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (!a.core_ || !b.core_) return !a.core_ && !b.core_;
    return a.core_->SameAs(*b.core_);
  }

 private:
  template <class T, class>
  friend struct ValueTraits;

  struct Core final : DelegateCore {
    explicit Core(Fn f) : fn(std::move(f)) {}
    Core(Fn f, const DelegateKey& k) : DelegateCore(k), fn(std::move(f)) {}
    const std::type_info& Signature() const override { return typeid(R(A...)); }
    std::size_t Arity() const override {
      return std::is_same_v<R(A...), DynamicCallback> ? kAnyArity : sizeof...(A);
    }
    Value DynamicInvoke(std::span<const Value> args) const override {
      if constexpr (std::is_same_v<R(A...), DynamicCallback>) {
        return fn(args);
      } else {
        if (args.size() != sizeof...(A))
          throw MissingMemberError("the callback takes " + std::to_string(sizeof...(A)) + " arguments, not " +
                                   std::to_string(args.size()));
        return Call(args, std::index_sequence_for<A...>());
      }
    }
    template <std::size_t... I>
    Value Call(std::span<const Value> args, std::index_sequence<I...>) const {
      if constexpr ((IsOutRef<A> || ...)) {
        // A parameter taken by non-const reference gets a converted copy to bind to.
        std::tuple<std::remove_cvref_t<A>...> held{args[I].template As<std::remove_cvref_t<A>>()...};
        if constexpr (std::is_void_v<R>) {
          fn(std::forward<A>(std::get<I>(held))...);
          return {};
        } else {
          return Value(fn(std::forward<A>(std::get<I>(held))...));
        }
      } else if constexpr (std::is_void_v<R>) {
        fn(args[I].template As<std::remove_cvref_t<A>>()...);
        return {};
      } else {
        return Value(fn(args[I].template As<std::remove_cvref_t<A>>()...));
      }
    }
    Fn fn;
  };

  explicit Delegate(std::shared_ptr<const Core> c) : core_(std::move(c)) {}
  std::shared_ptr<const Core> core_;
};

// A combined callback: entries run in the order they were added. Firing runs the entries as they
// stood when it started; entries added or removed meanwhile (the running one included) count from
// the next firing. The entries sit in an immutable vector that Add and Remove replace, so firing
// only holds a reference to the current one: it allocates nothing, may nest, and an exception
// from an entry leaves the firing (the entries after it do not run) with the list as it was.
template <class Sig>
class DelegateList;

template <class R, class... A>
class DelegateList<R(A...)> {
 public:
  using Entry = Delegate<R(A...)>;

  void Add(Entry d) {
    if (!d) return;
    auto next = std::make_shared<Items>();
    next->reserve(size() + 1);
    if (items_) next->assign(items_->begin(), items_->end());
    next->push_back(std::move(d));
    items_ = std::move(next);
  }
  // Removes the last entry equal to `d`; false when there is none.
  bool Remove(const Entry& d) {
    const std::size_t n = size();
    for (std::size_t i = n; i-- > 0;)
      if ((*items_)[i] == d) {
        if (n == 1) {
          items_.reset();
          return true;
        }
        auto next = std::make_shared<Items>();
        next->reserve(n - 1);
        next->insert(next->end(), items_->begin(), items_->begin() + std::ptrdiff_t(i));
        next->insert(next->end(), items_->begin() + std::ptrdiff_t(i) + 1, items_->end());
        items_ = std::move(next);
        return true;
      }
    return false;
  }
  bool Contains(const Entry& d) const {
    for (std::size_t i = 0; i < size(); ++i)
      if ((*items_)[i] == d) return true;
    return false;
  }
  DelegateList& operator+=(Entry d) {
    Add(std::move(d));
    return *this;
  }
  DelegateList& operator-=(const Entry& d) {
    Remove(d);
    return *this;
  }
  void Clear() { items_.reset(); }
  std::size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  // Valid until the list next changes.
  const Entry& operator[](std::size_t i) const { return (*items_)[i]; }
  // The entries as they stand now, kept alive for one firing by a caller that handles each
  // entry's errors itself; null when the list is empty.
  std::shared_ptr<const std::vector<Entry>> Snapshot() const { return items_; }

  // Returns the last entry's result, as a combined callback does.
  R operator()(A... a) const {
    const std::shared_ptr<const Items> fire = items_;  // keeps this firing's entries alive
    if constexpr (std::is_void_v<R>) {
      if (fire)
        for (const Entry& e : *fire) e(a...);
    } else {
      R last{};
      if (fire)
        for (const Entry& e : *fire) last = e(a...);
      return last;
    }
  }

 private:
  using Items = std::vector<Entry>;
  std::shared_ptr<const Items> items_;
};

// In a Value: the same callback comes back out; a callback of another signature (or a dynamic
// one from a script) is adapted under As, with the original's identity.
template <class R, class... A>
struct ValueTraits<Delegate<R(A...)>> {
  using D = Delegate<R(A...)>;
  static Value Box(const D& d) { return d ? Value::Callback(d.core_) : Value(); }
  static D As(const Value& v) {
    const auto& core = v.CallbackCore();
    if (!core) {
      // Nothing is no callback; anything else where a callback goes is a caller's mistake, not
      // a callback that silently never runs.
      if (v.Kind() == ValueKind::Null) return {};
      v.ThrowCast("System.Delegate");
    }
    if (core->Signature() == typeid(R(A...))) return D(std::static_pointer_cast<const typename D::Core>(core));
    core->Admit(typeid(R(A...)));
    return D::WithKey(
        [core](A... a) -> R {
          std::array<Value, sizeof...(A)> args{Value(a)...};
          if constexpr ((ClosesAfterCall<std::remove_cvref_t<A>> || ...)) {
            struct Closer {
              const Value* args;
              ~Closer() { detail::CloseArgs<A...>(args, std::index_sequence_for<A...>()); }
            } closer{args.data()};
            Value r = core->DynamicInvoke(args);
            if constexpr (!std::is_void_v<R>) return r.template As<R>();
          } else {
            Value r = core->DynamicInvoke(args);
            if constexpr (!std::is_void_v<R>) return r.template As<R>();
          }
        },
        core->Identity());
  }
  static D Cast(const Value& v) {
    const auto& core = v.CallbackCore();
    if (!core) {
      if (v.Kind() == ValueKind::Null) return {};
      v.ThrowCast("System.Delegate");
    }
    if (core->Signature() != typeid(R(A...))) v.ThrowCast("System.Delegate");
    return D(std::static_pointer_cast<const typename D::Core>(core));
  }
};

}  // namespace plat
