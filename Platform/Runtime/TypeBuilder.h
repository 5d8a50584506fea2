#pragma once
// Building descriptors from C++ declarations, inside a class's Reflect:
//
//   static void Reflect(plat::TypeBuilder<Hero>& t) {
//     t.Field("id", &Hero::id, plat::MemberFlags::PrimaryKey)
//      .Property("Level", &Hero::Level, &Hero::SetLevel)
//      .Method("Heal", &Hero::Heal)        // called through the receiver's dynamic type
//      .Static("Make", &Hero::Make)
//      .Constructor<int>();
//     PLAT_METHOD(t, Update);              // a virtual: also callable as this class's own body
//   }
//
// Arguments are read with Value::As, results boxed; a wrong receiver is an InvalidCastError.
#include <concepts>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeDefinition.h"
#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Runtime/Value.h"

namespace plat {

inline constexpr std::string_view kFrameworkAssembly = "Tavorine";

namespace detail {

// The receiver of an instance member: a framework object, a live scene object, or a script
// object's bridge.
template <class T>
T& ReceiverOf(const Value& self) {
  Object* o = self.ObjectOrBridge();
  if (!o) {
    if (self.IsNull()) throw ArgumentNullError("an instance member was used without an object");
    self.ThrowCast(TypeOf<T>());
  }
  if constexpr (requires { static_cast<T*>(std::declval<Object*>()); T::StaticType(); }) {
    if (&o->GetType() == &T::StaticType()) return *static_cast<T*>(o);
  }
  if (T* t = dynamic_cast<T*>(o)) return *t;
  self.ThrowCast(TypeOf<T>());
}

// Reads argument `v` as parameter type A (references to objects bind to the object itself).
template <class A>
decltype(auto) ArgAs(const Value& v) {
  using U = std::remove_cvref_t<A>;
  if constexpr (std::is_lvalue_reference_v<A> && std::is_polymorphic_v<U>) {
    auto p = v.Cast<std::shared_ptr<U>>();
    if (!p) throw ArgumentNullError("a null object was passed for a reference parameter");
    return static_cast<A>(*p);
  } else if constexpr (std::is_pointer_v<U> && std::is_polymorphic_v<std::remove_pointer_t<U>>) {
    // Borrowed for the call: the argument keeps the object alive.
    using P = std::remove_cv_t<std::remove_pointer_t<U>>;
    Object* o = v.ObjectOrBridge();
    if (!o) {
      if (v.IsNull()) return static_cast<U>(nullptr);
      v.ThrowCast(TypeOf<P>());
    }
    if (P* p = dynamic_cast<P*>(o)) return static_cast<U>(p);
    v.ThrowCast(TypeOf<P>());
  } else {
    return v.As<U>();
  }
}

template <class R, class... A>
struct Apply {
  template <class F>
  static Value Run(F&& f, std::span<const Value> args) {
    return Run(std::forward<F>(f), args, std::index_sequence_for<A...>());
  }
  template <class F, std::size_t... I>
  static Value Run(F&& f, std::span<const Value> args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      std::forward<F>(f)(ArgAs<A>(args[I])...);
      return {};
    } else {
      return Value(std::forward<F>(f)(ArgAs<A>(args[I])...));
    }
  }
};

template <class... A>
std::vector<Parameter> ParamsOf() {
  return {Parameter{{}, &TypeOf<std::remove_cvref_t<A>>(), CallbackSignature<A>()}...};
}

template <class R>
const Type* ReturnOf() {
  if constexpr (std::is_void_v<R>) return nullptr;
  else return &TypeOf<std::remove_cvref_t<R>>();
}

// Member function pointer decomposition.
template <class F>
struct MemberFn;
#define PLAT_MEMBER_FN(CV, NOEXCEPT)                                  \
  template <class R, class C, class... A>                             \
  struct MemberFn<R (C::*)(A...) CV NOEXCEPT> {                       \
    using Ret = R;                                                    \
    using Cls = C;                                                    \
    static constexpr std::size_t arity = sizeof...(A);                \
    template <template <class, class...> class X>                    \
    using Apply = X<R, A...>;                                         \
  };
PLAT_MEMBER_FN(, )
PLAT_MEMBER_FN(const, )
PLAT_MEMBER_FN(, noexcept)
PLAT_MEMBER_FN(const, noexcept)
#undef PLAT_MEMBER_FN

template <class F>
struct FreeFn;
template <class R, class... A>
struct FreeFn<R (*)(A...)> {
  template <template <class, class...> class X>
  using Apply = X<R, A...>;
};
template <class R, class... A>
struct FreeFn<R (*)(A...) noexcept> {
  template <template <class, class...> class X>
  using Apply = X<R, A...>;
};

// Lambdas and other callables: the signature of their call operator.
template <class F>
struct CallableFn : CallableFn<decltype(&F::operator())> {};
template <class R, class C, class... A>
struct CallableFn<R (C::*)(A...) const> {
  template <template <class, class...> class X>
  using Apply = X<R, A...>;
};
template <class R, class C, class... A>
struct CallableFn<R (C::*)(A...)> {
  template <template <class, class...> class X>
  using Apply = X<R, A...>;
};

template <class T, class R, class... A>
struct MethodThunk {
  template <class F>
  static Invoker Make(F f) {
    return [f](const Value& self, std::span<const Value> args) -> Value {
      T& obj = ReceiverOf<T>(self);
      return Apply<R, A...>::Run(
          [&](auto&&... a) -> decltype(auto) { return std::invoke(f, obj, std::forward<decltype(a)>(a)...); },
          args);
    };
  }
};

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  using Class = T;
  explicit TypeBuilder(Type& t) : t_(t) {}
  Type& Descriptor() { return t_; }

  template <class I>
  TypeBuilder& Implements() {
    static_assert(std::is_base_of_v<I, T>);
    t_.AddInterface(TypeOf<I>());
    return *this;
  }

  template <class M, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string name, M C::*field, MemberFlags flags = MemberFlags::None,
                     Visibility vis = Visibility::Public) {
    Member m;
    m.name = std::move(name);
    m.type = &TypeOf<std::remove_cv_t<M>>();
    m.callback = CallbackSignature<M>();
    m.flags = flags;
    m.visibility = vis;
    m.get = [field](const Value& self) { return Value(detail::ReceiverOf<T>(self).*field); };
    if constexpr (!std::is_const_v<M>)
      if (!Has(flags, MemberFlags::ReadOnly))
        m.set = [field](const Value& self, const Value& v) {
          detail::ReceiverOf<T>(self).*field = v.As<M>();
        };
    if constexpr (!std::is_const_v<M> && std::is_base_of_v<Object, T>)
      if (!Has(flags, MemberFlags::ReadOnly)) {
        m.address = [field](Object& o) -> void* {
          T* t = nullptr;
          if constexpr (requires { T::StaticType(); })
            if (&o.GetType() == &T::StaticType()) t = static_cast<T*>(&o);
          if (!t) t = dynamic_cast<T*>(&o);
          return t ? static_cast<void*>(&(t->*field)) : nullptr;
        };
        m.nativeType = &typeid(M);
      }
    t_.AddMember(std::move(m));
    return *this;
  }

  template <class M>
  TypeBuilder& StaticField(std::string name, M* var, MemberFlags flags = MemberFlags::None,
                           Visibility vis = Visibility::Public) {
    Member m;
    m.name = std::move(name);
    m.type = &TypeOf<std::remove_cv_t<M>>();
    m.callback = CallbackSignature<M>();
    m.isStatic = true;
    m.flags = flags;
    m.visibility = vis;
    m.get = [var](const Value&) { return Value(*var); };
    if constexpr (!std::is_const_v<M>)
      m.set = [var](const Value&, const Value& v) { *var = v.As<M>(); };
    t_.AddMember(std::move(m));
    return *this;
  }

  // A getter `V (C::*)() const` and, optionally, a setter `void (C::*)(V)`.
  template <class G, class S = std::nullptr_t>
  TypeBuilder& Property(std::string name, G getter, S setter = nullptr, MemberFlags flags = MemberFlags::None,
                        Visibility vis = Visibility::Public) {
    using V = std::remove_cvref_t<typename detail::MemberFn<G>::Ret>;
    Member m;
    m.name = std::move(name);
    m.type = &TypeOf<V>();
    m.callback = CallbackSignature<V>();
    m.isProperty = true;
    m.flags = flags;
    m.visibility = vis;
    m.get = [getter](const Value& self) { return Value(std::invoke(getter, detail::ReceiverOf<T>(self))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      m.set = [setter](const Value& self, const Value& v) {
        std::invoke(setter, detail::ReceiverOf<T>(self), v.As<V>());
      };
    t_.AddMember(std::move(m));
    return *this;
  }

  // An instance method, dispatched like a normal call (an override runs if there is one).
  template <class F>
    requires std::is_member_function_pointer_v<F>
  TypeBuilder& Method(std::string name, F fn, Visibility vis = Visibility::Public) {
    using Info = detail::MemberFn<F>;
    plat::Method m = MakeMethod<F>(std::move(name), vis);
    m.call = Info::template Apply<Thunk>::Make(fn);
    m.callOwn = m.call;
    last_ = &t_.AddMethod(std::move(m));
    return *this;
  }

  // A virtual method whose own body can also run: `own(self, args...)` must call it with a
  // qualified name (PLAT_METHOD writes that lambda).
  template <class F, class Own>
    requires std::is_member_function_pointer_v<F>
  TypeBuilder& Virtual(std::string name, F fn, Own own, Visibility vis = Visibility::Public) {
    using Info = detail::MemberFn<F>;
    plat::Method m = MakeMethod<F>(std::move(name), vis);
    m.isVirtual = true;
    m.call = Info::template Apply<Thunk>::Make(fn);
    m.callOwn = Info::template Apply<Thunk>::Make(own);
    last_ = &t_.AddMethod(std::move(m));
    return *this;
  }

  template <class F>
  TypeBuilder& Static(std::string name, F* fn, Visibility vis = Visibility::Public) {
    plat::Method m = detail::FreeFn<F*>::template Apply<StaticInfo>::Make(fn);
    m.name = std::move(name);
    m.visibility = vis;
    last_ = &t_.AddMethod(std::move(m));
    return *this;
  }

  // A static property: a getter `V()` and, optionally, a setter `void(V)` (functions or lambdas).
  template <class G, class S = std::nullptr_t>
  TypeBuilder& StaticProperty(std::string name, G getter, S setter = nullptr, Visibility vis = Visibility::Public) {
    using V = std::remove_cvref_t<decltype(getter())>;
    Member m;
    m.name = std::move(name);
    m.type = &TypeOf<V>();
    m.callback = CallbackSignature<V>();
    m.isProperty = true;
    m.isStatic = true;
    m.visibility = vis;
    m.get = [getter](const Value&) { return Value(getter()); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      m.set = [setter](const Value&, const Value& v) { setter(v.As<V>()); };
    t_.AddMember(std::move(m));
    return *this;
  }

  // An instance property read (and optionally written) through callables taking the receiver.
  template <class G, class S = std::nullptr_t>
  TypeBuilder& PropertyFn(std::string name, G getter, S setter = nullptr, Visibility vis = Visibility::Public) {
    using V = std::remove_cvref_t<decltype(getter(std::declval<T&>()))>;
    Member m;
    m.name = std::move(name);
    m.type = &TypeOf<V>();
    m.callback = CallbackSignature<V>();
    m.isProperty = true;
    m.visibility = vis;
    m.get = [getter](const Value& self) { return Value(getter(detail::ReceiverOf<T>(self))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      m.set = [setter](const Value& self, const Value& v) { setter(detail::ReceiverOf<T>(self), v.As<V>()); };
    t_.AddMember(std::move(m));
    return *this;
  }

  // An instance method written as a callable whose first parameter is the receiver (`T&`):
  // adapters from what a module passes to what the C++ operation takes.
  template <class F>
    requires(!std::is_member_function_pointer_v<F>)
  TypeBuilder& MethodFn(std::string name, F fn, Visibility vis = Visibility::Public) {
    plat::Method m = detail::CallableFn<F>::template Apply<ReceiverFirst>::Make(std::move(fn));
    m.name = std::move(name);
    m.visibility = vis;
    last_ = &t_.AddMethod(std::move(m));
    return *this;
  }

  // A static method written as a callable.
  template <class F>
    requires(!std::is_pointer_v<F>)
  TypeBuilder& StaticFn(std::string name, F fn, Visibility vis = Visibility::Public) {
    plat::Method m = detail::CallableFn<F>::template Apply<StaticInfo>::Make(std::move(fn));
    m.name = std::move(name);
    m.visibility = vis;
    last_ = &t_.AddMethod(std::move(m));
    return *this;
  }

  // The method added last returns its results as a list of several (out-parameters): a script
  // receives them as separate values.
  TypeBuilder& SpreadsResults() {
    if (last_) last_->spreadsResults = true;
    return *this;
  }

  // Names the parameters of the method added last, for error messages and documentation.
  TypeBuilder& Names(std::initializer_list<std::string_view> names) {
    if (last_) {
      std::size_t i = 0;
      for (std::string_view n : names)
        if (i < last_->params.size()) last_->params[i++].name = std::string(n);
    }
    return *this;
  }

  template <class... A>
  TypeBuilder& Constructor(Visibility vis = Visibility::Public) {
    static_assert(std::is_constructible_v<T, A...>);
    plat::Constructor c;
    c.params = detail::ParamsOf<A...>();
    c.visibility = vis;
    c.create = [](std::span<const Value> args) -> Value {
      return detail::Apply<std::shared_ptr<T>, A...>::Run(
          [](auto&&... a) { return std::make_shared<T>(std::forward<decltype(a)>(a)...); }, args);
    };
    t_.AddConstructor(std::move(c));
    return *this;
  }

 private:
  template <class R, class... A>
  using Thunk = detail::MethodThunk<T, R, A...>;

  template <class R, class... A>
  struct StaticInfo {
    template <class F>
    static plat::Method Make(F fn) {
      plat::Method m;
      m.params = detail::ParamsOf<A...>();
      m.returnType = detail::ReturnOf<R>();
      m.isStatic = true;
      m.call = [fn](const Value&, std::span<const Value> args) {
        return detail::Apply<R, A...>::Run(fn, args);
      };
      m.callOwn = m.call;
      return m;
    }
  };

  // R(T& self, A...): the receiver is read from `self`, the rest from the arguments.
  template <class R, class Self, class... A>
  struct ReceiverFirst {
    template <class F>
    static plat::Method Make(F fn) {
      static_assert(std::is_same_v<std::remove_cvref_t<Self>, T>, "the first parameter is the receiver, T&");
      plat::Method m;
      m.params = detail::ParamsOf<A...>();
      m.returnType = detail::ReturnOf<R>();
      m.call = [fn](const Value& self, std::span<const Value> args) -> Value {
        T& obj = detail::ReceiverOf<T>(self);
        return detail::Apply<R, A...>::Run([&](auto&&... a) -> decltype(auto) {
          return fn(obj, std::forward<decltype(a)>(a)...);
        }, args);
      };
      m.callOwn = m.call;
      return m;
    }
  };

  template <class R, class... A>
  struct Signature {
    static void Fill(plat::Method& m) {
      m.params = detail::ParamsOf<A...>();
      m.returnType = detail::ReturnOf<R>();
    }
  };

  template <class F>
  static plat::Method MakeMethod(std::string name, Visibility vis) {
    plat::Method m;
    m.name = std::move(name);
    m.visibility = vis;
    detail::MemberFn<F>::template Apply<Signature>::Fill(m);
    return m;
  }

  Type& t_;
  plat::Method* last_ = nullptr;
};

namespace detail {

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
  { T::Reflect(b) };
  requires std::same_as<decltype(&T::Reflect), void (*)(TypeBuilder<T>&)>;
};

template <class Self>
void FillClass(Type& t) {
  if constexpr (std::is_default_constructible_v<Self> && !std::is_abstract_v<Self>)
    t.SetCreator([](std::span<const Value>) { return Value(std::make_shared<Self>()); });
  if constexpr (Reflectable<Self>) {
    TypeBuilder<Self> b(t);
    Self::Reflect(b);
  }
}

template <class Self, class Base>
Type& DeclareClass(const Type& base, std::string_view fullName, std::string_view assembly, TypeOrigin origin) {
  static_assert(std::is_base_of_v<Object, Self>, "PLAT_TYPE classes derive from plat::Object");
  static_assert(std::is_base_of_v<Base, Self>);
  return TypeRegistry::Get().Register(
      {std::string(fullName), std::string(assembly), TypeKind::Class, origin, &base, &typeid(Self)});
}

// Registers and fills a new descriptor on every call (module hosts registering a module's types).
template <class Self, class Base>
const Type& DefineClass(std::string_view fullName, std::string_view assembly = kFrameworkAssembly,
                        TypeOrigin origin = TypeOrigin::Framework) {
  Type& t = DeclareClass<Self, Base>(Base::StaticType(), fullName, assembly, origin);
  FillClass<Self>(t);
  return t;
}

// The descriptor behind PLAT_TYPE and PLAT_MODULE_TYPE: defined on first use, once.
template <class Self, class Base>
const Type& ClassType(std::string_view fullName, std::string_view assembly = kFrameworkAssembly,
                      TypeOrigin origin = TypeOrigin::Framework) {
  if (const Type* t = typeSlot<Self>.ready.load(std::memory_order_acquire)) return *t;
  // First, since a base's Reflect may name Self and so define it.
  const Type& base = Base::StaticType();
  return DefineOnce<Self>(
      [&]() -> Type& { return DeclareClass<Self, Base>(base, fullName, assembly, origin); }, &FillClass<Self>);
}

template <class Self>
void FillInterface(Type& t) {
  if constexpr (Reflectable<Self>) {
    TypeBuilder<Self> b(t);
    Self::Reflect(b);
  }
}

// The descriptor behind PLAT_INTERFACE.
template <class Self>
const Type& InterfaceType(std::string_view fullName) {
  return DefineOnce<Self>(
      [&]() -> Type& {
        return TypeRegistry::Get().Register({std::string(fullName), std::string(kFrameworkAssembly),
                                             TypeKind::Interface, TypeOrigin::Framework, nullptr, &typeid(Self)});
      },
      &FillInterface<Self>);
}

// Adds members to a type defined elsewhere (PLAT_EXTEND): what a higher layer offers a module by
// the type's name, such as an interface's operations in the forms a script can pass.
template <class Self>
bool Extend(void (*fill)(TypeBuilder<Self>&)) {
  Type& t = const_cast<Type&>(TypeOf<Self>());
  DefinitionLock lock;
  TypeBuilder<Self> b(t);
  fill(b);
  return true;
}

// The descriptor behind PLAT_STATIC_TYPE: a class of static members only, never created.
template <class Self>
void FillStatic(Type& t) {
  if constexpr (Reflectable<Self>) {
    TypeBuilder<Self> b(t);
    Self::Reflect(b);
  }
}

template <class Self>
const Type& StaticClassType(std::string_view fullName) {
  return DefineOnce<Self>(
      [&]() -> Type& {
        return TypeRegistry::Get().Register({std::string(fullName), std::string(kFrameworkAssembly), TypeKind::Class,
                                             TypeOrigin::Framework, &Object::StaticType(), &typeid(Self)});
      },
      &FillStatic<Self>);
}

}  // namespace detail
}  // namespace plat

// At start-up, runs the body with a builder of the existing descriptor of Self. Used once per
// (Self, Tag) in a source file linked into the program:
//   PLAT_EXTEND(Tavorine::ILogService, LogByName, t) { t.MethodFn("Debug", ...); }
#define PLAT_EXTEND(Self, Tag, builder)                                                            \
  static void PlatExtend_##Tag(::plat::TypeBuilder<Self>& builder);                                \
  [[maybe_unused]] static const bool platExtended_##Tag = ::plat::detail::Extend<Self>(&PlatExtend_##Tag); \
  static void PlatExtend_##Tag(::plat::TypeBuilder<Self>& builder)

// Registers a virtual method by name so that both the normal call and this class's own body
// (for a derived type's "call the parent's version") are reachable.
#define PLAT_METHOD(builder, Name)                                                                  \
  (builder).Virtual(#Name, &std::remove_reference_t<decltype(builder)>::Class::Name,               \
                    [](auto& self_, auto&&... a_) -> decltype(auto) {                               \
                      using C_ = typename std::remove_reference_t<decltype(builder)>::Class;        \
                      return self_.C_::Name(std::forward<decltype(a_)>(a_)...);                     \
                    })
