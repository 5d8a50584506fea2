#pragma once
// The root of every framework object, and the one-line registration of a class with the type
// registry:
//
//   class Foo : public plat::Object {
//     PLAT_TYPE(Foo, plat::Object, "Tavorine.Foo")
//    public:
//     int level = 0;
//     static void Reflect(plat::TypeBuilder<Foo>& t) { t.Field("level", &Foo::level); }
//   };
//
// The macro gives the class its descriptor (Foo::StaticType(), GetType()) and registers it at
// start-up; `Reflect` is optional and lists what is reachable by name, and may name the class
// itself or classes that name it back. The macro leaves the access at private. Nested classes
// use "Ns.Outer+Inner".
#include <string>

#include "Platform/Runtime/Type.h"

namespace plat {

class Object {
 public:
  virtual ~Object();
  static const Type& StaticType();
  virtual const Type& GetType() const;
  // Text form; by default the full name of the dynamic type.
  virtual std::string ToString() const;
};

template <class T>
class TypeBuilder;

}  // namespace plat

#define PLAT_TYPE(Self, BaseT, FullName)                                                     \
 public:                                                                                     \
  using Super = BaseT;                                                                       \
  static const ::plat::Type& StaticType() {                                                  \
    return ::plat::detail::ClassType<Self, BaseT>(FullName);                                 \
  }                                                                                          \
  const ::plat::Type& GetType() const override { return StaticType(); }                      \
                                                                                             \
 private:                                                                                    \
  [[maybe_unused]] static inline const ::plat::Type& platRegistered_ = StaticType();

// The same for a class of a native game-rules module: registered as a module type of `Assembly`.
#define PLAT_MODULE_TYPE(Self, BaseT, Assembly, FullName)                                    \
 public:                                                                                     \
  using Super = BaseT;                                                                       \
  static const ::plat::Type& StaticType() {                                                  \
    return ::plat::detail::ClassType<Self, BaseT>(FullName, Assembly, ::plat::TypeOrigin::Module); \
  }                                                                                          \
  const ::plat::Type& GetType() const override { return StaticType(); }                      \
                                                                                             \
 private:                                                                                    \
  [[maybe_unused]] static inline const ::plat::Type& platRegistered_ = StaticType();

// For an abstract interface (not derived from plat::Object): gives it a descriptor so that
// services can be keyed by its full name and classes can list it with Implements<I>().
#define PLAT_INTERFACE(Self, FullName)                                                       \
 public:                                                                                     \
  static const ::plat::Type& StaticType() {                                                  \
    return ::plat::detail::InterfaceType<Self>(FullName);                                    \
  }                                                                                          \
                                                                                             \
 private:                                                                                    \
  [[maybe_unused]] static inline const ::plat::Type& platRegistered_ = StaticType();

// For a static class (static members only, no objects): its statics become reachable by name
// through `static void Reflect(plat::TypeBuilder<Self>&)`.
#define PLAT_STATIC_TYPE(Self, FullName)                                                     \
 public:                                                                                     \
  static const ::plat::Type& StaticType() { return ::plat::detail::StaticClassType<Self>(FullName); } \
                                                                                             \
 private:                                                                                    \
  [[maybe_unused]] static inline const ::plat::Type& platRegistered_ = StaticType();

#include "Platform/Runtime/TypeBuilder.h"
